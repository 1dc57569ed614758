#pragma once
// Reads a whole file the host was given, but only a regular file and only up to
// a limit: a device (/dev/zero), a FIFO or a directory is refused before it is
// read, so no read blocks or grows without end. A reader may also refuse a file
// by its mode (a keys file that other users may read), checked on the file read.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class FileReadError : public std::runtime_error {
 public:
  // missing is the cannot_open of a file that is not there (ENOENT).
  enum class Kind { missing, cannot_open, not_regular, open_to_others, too_large, cannot_read };
  // What was found of the file: `error` the errno of missing, cannot_open and
  // cannot_read; `size` the file's size, for too_large; `mode` its mode, for open_to_others.
  struct Found {
    int error = 0;
    std::uint64_t size = 0;
    std::uint32_t mode = 0;
  };
  // what(): "cannot be opened (No such file or directory)", "is not a regular file", ...
  FileReadError(Kind kind, const std::string& what, Found found)
      : std::runtime_error(what), kind_(kind), found_(found) {}
  FileReadError(Kind kind, const std::string& what) : FileReadError(kind, what, Found{}) {}
  Kind kind() const { return kind_; }
  int error() const { return found_.error; }
  std::uint64_t size() const { return found_.size; }
  std::uint32_t mode() const { return found_.mode; }

 private:
  Kind kind_;
  Found found_;
};

// The file's bytes; throws FileReadError saying what is wrong (without the path).
// A file whose mode has any of `refused_mode_bits` (077: any bit of the group's
// or others') is refused as open_to_others.
std::vector<std::uint8_t> read_bounded_file(const std::string& path, std::uint64_t max_bytes,
                                            std::uint32_t refused_mode_bits = 0);
std::string read_bounded_text_file(const std::string& path, std::uint64_t max_bytes,
                                   std::uint32_t refused_mode_bits = 0);
