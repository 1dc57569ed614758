/*
 * Reads a regular file into memory in one call, within a size limit the caller sets. Both public
 * functions run the same template and differ only in the container they return. The file is opened
 * first and then checked through its descriptor for type, mode and size, in that order, before a
 * buffer is allocated. The failures found on the way are thrown as FileReadError.
 */
#include "host/inspect/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Owns the descriptor, so each return or throw closes it once; copying is deleted because two
// owners would close it twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Uses the largest unit that divides evenly, so nothing is rounded: 2097152 gives "2 MiB", 1536
// gives "1536 bytes".
std::string size_text(std::uint64_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

[[noreturn]] void fail_with_errno(FileReadError::Kind kind, const char* what) {
  // Saved first, since building the message may change errno. Call this straight after the failed
  // call for the same reason.
  const int error = errno;
  throw FileReadError(kind, std::string(what) + " (" + std::strerror(error) + ")", {.error = error});
}

template <typename Bytes>
Bytes read_bounded(const std::string& path, std::uint64_t max_bytes, std::uint32_t refused_mode_bits) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; fstat then refuses it.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0)
    fail_with_errno(errno == ENOENT ? FileReadError::Kind::missing : FileReadError::Kind::cannot_open, "cannot be opened");
  // The mode and size checked are those of the file read, not of one put in its place meanwhile.
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) fail_with_errno(FileReadError::Kind::cannot_read, "cannot be read");
  if (!S_ISREG(info.st_mode)) throw FileReadError(FileReadError::Kind::not_regular, "is not a regular file");
  // With 077 refused, mode 0640 leaves 040 and is refused, while 0600 leaves 0 and passes.
  if ((info.st_mode & refused_mode_bits) != 0)
    throw FileReadError(FileReadError::Kind::open_to_others, "may be read or changed by other users",
                        {.mode = std::uint32_t(info.st_mode)});
  // A file of exactly max_bytes is accepted.
  if (std::uint64_t(info.st_size) > max_bytes)
    throw FileReadError(FileReadError::Kind::too_large,
                        "is larger than " + size_text(max_bytes) + " (" + std::to_string(info.st_size) + " bytes)",
                        {.size = std::uint64_t(info.st_size)});
  // The parentheses ask for st_size zero bytes; braces would mean a list of two elements.
  Bytes bytes(std::size_t(info.st_size), 0);
  std::size_t filled = 0;
  // Read what fstat promised and no more, even if the file grows meanwhile.
  while (filled < bytes.size()) {
    // read may deliver less than asked, so each pass continues at `filled`.
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;  // shrank meanwhile
    if (got < 0) {
      // A signal came before any byte was read; the same read is tried again.
      if (errno == EINTR) continue;
      fail_with_errno(FileReadError::Kind::cannot_read, "cannot be read");
    }
    filled += std::size_t(got);
  }
  // Cuts off the zeros left at the end when the file shrank.
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> read_bounded_file(const std::string& path, std::uint64_t max_bytes,
                                            std::uint32_t refused_mode_bits) {
  return read_bounded<std::vector<std::uint8_t>>(path, max_bytes, refused_mode_bits);
}

std::string read_bounded_text_file(const std::string& path, std::uint64_t max_bytes, std::uint32_t refused_mode_bits) {
  return read_bounded<std::string>(path, max_bytes, refused_mode_bits);
}
