#pragma once
// Reads a whole file the host was given, but only a regular file and only up to
// a limit: a device (/dev/zero), a FIFO or a directory is refused before it is
// read, so no read blocks or grows without end.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class FileReadError : public std::runtime_error {
 public:
  enum class Kind { cannot_open, not_regular, too_large, cannot_read };
  // what(): "cannot be opened (No such file or directory)", "is not a regular file", ...
  FileReadError(Kind kind, const std::string& what, std::uint64_t size = 0)
      : std::runtime_error(what), kind_(kind), size_(size) {}
  Kind kind() const { return kind_; }
  std::uint64_t size() const { return size_; }  // the file's size, for too_large

 private:
  Kind kind_;
  std::uint64_t size_;
};

// The file's bytes; throws FileReadError saying what is wrong (without the path).
std::vector<std::uint8_t> read_bounded_file(const std::string& path, std::uint64_t max_bytes);
std::string read_bounded_text_file(const std::string& path, std::uint64_t max_bytes);
