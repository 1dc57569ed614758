#include "host/inspect/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

namespace {

// Room for ".", ".XXXXXX" and the name within a folder entry's 255 bytes.
constexpr std::size_t kMaxNameKept = 200;

// Made as open(2) makes a new file, so the umask applies, which mkstemp's fixed
// 0600 would not; with a mode of its own, made 0600 and given it afterwards.
int make_temporary(const std::filesystem::path& destination, bool own_mode, std::string& path) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::mt19937 pick(entropy());
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  const std::string name = "." + destination.filename().string().substr(0, kMaxNameKept) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kLetters[letter(pick)];
    path = (destination.parent_path() / (name + suffix)).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, own_mode ? 0600 : 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A replaced file's owner and group where the process may keep them (root, or
// a group it is in); its bits, unless the file has a mode of its own.
bool keep_attributes(int fd, const std::string& destination, std::optional<mode_t> mode) {
  struct stat old {};
  if (::stat(destination.c_str(), &old) != 0) {
    if (errno != ENOENT) return false;
  } else {
    [[maybe_unused]] const bool owner_kept =
        ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    if (!mode) return ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  return !mode || ::fchmod(fd, *mode & 07777) == 0;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target, std::optional<mode_t> mode)
    : target_(std::move(target)), destination_(resolve_write_target(target_)) {
  const std::filesystem::path destination = std::filesystem::absolute(destination_);
  fd_ = make_temporary(destination, mode.has_value(), temporary_);
  if (fd_ < 0) throw FileWriteError("cannot write " + target_ + ": no file can be made beside it (" + std::strerror(errno) + ")");
  if (!keep_attributes(fd_, destination_, mode)) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    fail(error);
  }
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temporary_.c_str());
}

void ReplacementFile::fail(int error) const {
  throw FileWriteError("cannot write " + target_ + " (" + std::strerror(error) + ")");
}

void ReplacementFile::check_open() const {
  if (fd_ < 0) throw FileWriteError("cannot write " + target_ + ": it is already closed");
  if (broken_) throw FileWriteError("cannot write " + target_ + ": a write failed part way and could not be undone");
}

void ReplacementFile::write(std::string_view bytes) {
  check_open();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(size_ + done));
    if (wrote > 0) {
      done += std::size_t(wrote);
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    const int error = wrote < 0 ? errno : ENOSPC;
    // Cut off the part written, so the file holds only whole writes.
    if (done > 0 && ::ftruncate(fd_, off_t(size_)) != 0) broken_ = true;
    fail(error);
  }
  size_ += bytes.size();
}

void ReplacementFile::commit() {
  check_open();
  if (::fsync(fd_) != 0) fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail(errno);
  if (::rename(temporary_.c_str(), destination_.c_str()) != 0) fail(errno);
  committed_ = true;
  // The rename itself reaches the disk with its folder; a folder that cannot be synced leaves it to the system.
  const std::filesystem::path folder = std::filesystem::absolute(destination_).parent_path();
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
}
