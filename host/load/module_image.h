#pragma once
// The memory a loaded module occupies. The host follows a pointer found in the
// module's records only after checking it lands here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ModuleImage {
 public:
  struct Segment {
    std::uintptr_t begin;
    std::uintptr_t end;
    bool writable;
    bool executable;
  };

  ModuleImage() = default;
  explicit ModuleImage(std::vector<Segment> segments) : segments_(std::move(segments)) {}
  // The loaded segments of the library behind a handle: dlopen's on Linux,
  // LoadLibrary's on Windows.
  static ModuleImage of_library(void* handle);

  bool holds(const void* p, std::size_t size) const;
  bool holds_writable(const void* p, std::size_t size) const;
  bool holds_code(const void* function) const;

  // The lowest and the end of the highest loaded address; module offsets count from the lowest.
  std::uintptr_t lowest() const;
  std::uintptr_t highest_end() const;

  // The segment holding all size bytes at p, or null.
  const Segment* segment_of(const void* p, std::size_t size) const;

 private:
  std::vector<Segment> segments_;
};
