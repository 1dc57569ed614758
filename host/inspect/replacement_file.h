#pragma once
// A file written whole in place of its target, or not at all. The bytes go to
// a temporary file beside the target (".NAME.XXXXXX" in the target's folder),
// which commit flushes to the disk and renames over the target; a failure part
// way (a full disk, an encoder's error, an exception) leaves the target exactly
// as it was, and the temporary is removed unless it was committed.
//
// The target is checked as the file is made (write_target.h): only a regular
// file is replaced, through its symbolic link when it is one (the link stays a
// link). A replaced file keeps its permission bits, and its owner and group
// where the process may keep them; a new file gets the bits any new file of the
// process gets (0666 less the umask). Another hard link to the old file keeps
// the old bytes. A file made with a mode of its own (a secret's 0600) gets
// exactly those bits, new or replaced, and is never wider meanwhile.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/inspect/write_target.h"

class ReplacementFile {
 public:
  // Throws FileWriteError when the target is refused or the temporary cannot be made.
  explicit ReplacementFile(std::string target, std::optional<mode_t> mode = std::nullopt);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Appends the bytes whole, or throws FileWriteError with the system's reason
  // ("cannot write PATH (No space left on device)") and holds what it held
  // before: so the file only ever holds whole writes.
  void write(std::string_view bytes);
  // Flushes the temporary to the disk and renames it over the target; throws
  // FileWriteError. After a failure the target is as it was.
  void commit();

  const std::string& target() const { return target_; }  // as given
  std::uint64_t size() const { return size_; }

 private:
  [[noreturn]] void fail(int error) const;
  void check_open() const;

  std::string target_;
  std::string destination_;  // the regular file replaced: the target, or where its links lead
  std::string temporary_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool broken_ = false;  // a failed write could not be undone: never committed
  bool committed_ = false;
};
