#include "host/module_image.h"

#include <algorithm>
#include <cstring>

const ModuleImage::Segment* ModuleImage::segment_of(const void* p, std::size_t size) const {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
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

bool ModuleImage::read_string(const char* p, std::size_t max_length, std::string& out) const {
  const Segment* s = segment_of(p, 1);
  if (s == nullptr) return false;
  const std::size_t room = std::min<std::size_t>(max_length + 1, s->end - reinterpret_cast<std::uintptr_t>(p));
  const std::size_t length = strnlen(p, room);
  if (length == room) return false;
  out.assign(p, length);
  return true;
}
