#pragma once
// Where the host writes a file, checked before anything is written there: only
// a regular file is ever replaced (the writing side of bounded_file.h). A
// symbolic link is followed, so a link to a regular file has that file replaced
// and stays a link; a folder, a FIFO, a device or a socket, or a link to one of
// them or to nothing, is refused, saying what it is.
#include <stdexcept>
#include <string>

class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a file of that stat mode is, for a message: "a regular file", "a folder",
// "a FIFO", "a character device", "a block device", "a socket", "a symbolic link".
const char* file_kind(unsigned mode);

// The path a file for `path` is written to: `path` itself, or the regular file
// its links lead to. Throws FileWriteError ("cannot write PATH: it is a FIFO")
// when the path names anything but a regular file or nothing, or when its
// folder is missing or cannot be written.
std::string resolve_write_target(const std::string& path);
