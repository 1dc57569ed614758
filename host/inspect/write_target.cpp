/*
 * Decides where a write to a given path may land, and throws FileWriteError before anything is
 * written when it may not. resolve_write_target looks at the path itself with lstat first, so a
 * link is told apart from what it leads to; a missing name, a plain file and a link then take
 * separate branches. Every path it returns has passed check_folder.
 */
#include "host/inspect/write_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  throw FileWriteError("cannot write " + path + ": " + why);
}

std::string system_reason() { return std::strerror(errno); }

// `path` is the name shown in messages and `file` the one whose folder is examined; for a link the
// two differ. A bare name such as "out.json" has no parent path, so the current folder is checked.
void check_folder(const std::string& path, const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) refuse(path, "there is no folder " + folder.string());
  if (::access(folder.c_str(), W_OK) != 0) refuse(path, "the folder " + folder.string() + " cannot be written");
}

std::string link_text(const std::string& path) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(path, error);
  return error ? std::string("?") : target.string();
}

std::string real_path(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) refuse(path, "its links cannot be followed (" + system_reason() + ")");
  return real.get();
}

}  // namespace

const char* file_kind(unsigned mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "no regular file";
}

std::string resolve_write_target(const std::string& path) {
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) {
    // ENOTDIR means that something before the last component is no folder; check_folder then
    // refuses by naming that folder.
    if (errno != ENOENT && errno != ENOTDIR) refuse(path, system_reason());
    check_folder(path, path);
    return path;  // a new file
  }
  if (!S_ISLNK(own.st_mode)) {
    if (!S_ISREG(own.st_mode)) refuse(path, std::string("it is ") + file_kind(own.st_mode));
    check_folder(path, path);
    if (::access(path.c_str(), W_OK) != 0) refuse(path, "it cannot be written (" + system_reason() + ")");
    return path;
  }
  // stat follows the whole chain of links. ENOENT here means a dangling link, since lstat has
  // already found the link itself.
  struct stat led_to {};
  if (::stat(path.c_str(), &led_to) != 0) {
    if (errno == ENOENT) refuse(path, "it is a symbolic link to " + link_text(path) + ", which does not exist");
    refuse(path, "it is a symbolic link that cannot be followed (" + system_reason() + ")");
  }
  const std::string real = real_path(path);
  if (!S_ISREG(led_to.st_mode))
    refuse(path, "it is a symbolic link to " + real + ", " + file_kind(led_to.st_mode));
  check_folder(path, real);
  if (::access(real.c_str(), W_OK) != 0) refuse(path, "it links to " + real + ", which cannot be written (" + system_reason() + ")");
  return real;
}
