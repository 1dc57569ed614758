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
  // The NUL-terminated string at p, if it and its NUL lie in the image within max_length.
  bool read_string(const char* p, std::size_t max_length, std::string& out) const;

  template <typename Function>
  bool holds_function(Function f) const {
    return holds_code(reinterpret_cast<const void*>(f));
  }

 private:
  const Segment* segment_of(const void* p, std::size_t size) const;
  std::vector<Segment> segments_;
};
