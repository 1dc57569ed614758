#include "host/load/module_image.h"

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
