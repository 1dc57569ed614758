/*
 * Answers whether a pointer and the bytes after it lie in one loaded segment; the other queries
 * build on segment_of and add the segment's access rights.
 */
#include "host/load/module_image.h"

#include <algorithm>

const ModuleImage::Segment* ModuleImage::segment_of(const void* p, std::size_t size) const {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  // Comparing size with the bytes left avoids an overflowing sum; a range that spans two adjacent
  // segments is refused.
  for (const Segment& s : segments_)
    if (at >= s.begin && at < s.end && size <= s.end - at) return &s;
  return nullptr;
}

bool ModuleImage::holds(const void* p, std::size_t size) const { return segment_of(p, size) != nullptr; }

bool ModuleImage::holds_writable(const void* p, std::size_t size) const {
  const Segment* s = segment_of(p, size);
  return s != nullptr && s->writable;
}

bool ModuleImage::holds_code(const void* function) const {
  const Segment* s = segment_of(function, 1);
  return s != nullptr && s->executable;
}

std::uintptr_t ModuleImage::lowest() const {
  // Starts from a real segment, since 0 would win each comparison; without segments the result is
  // 0.
  std::uintptr_t low = segments_.empty() ? 0 : segments_.front().begin;
  for (const Segment& s : segments_) low = std::min(low, s.begin);
  return low;
}

std::uintptr_t ModuleImage::highest_end() const {
  std::uintptr_t high = 0;
  for (const Segment& s : segments_) high = std::max(high, s.end);
  return high;
}
