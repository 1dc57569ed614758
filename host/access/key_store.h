#pragma once
// The keys a running server holds, safe from any thread: which role a presented
// key grants, a role's key replaced (the workbench's button), and the keys file
// read again once another process replaced it (`gaugehost keys rotate`), which
// the server asks about once a second. Each role counts its keys, so a page let
// in with a key since replaced is known to hold an expired one.
#include <array>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/access/access_keys.h"

// A role as a request was granted it, with the count of the role's key then.
struct AccessGrant {
  AccessRole role;
  std::uint64_t key_count = 0;
};

class KeyStore {
 public:
  // Keys of this run alone, written nowhere.
  explicit KeyStore(AccessKeys keys);
  // The keys of a keys file, those it lacks made and written (open_keys_file).
  // Throws KeysFileError or FileWriteError.
  explicit KeyStore(std::string path);

  // The grant of a presented key; nullopt for a key of no role.
  std::optional<AccessGrant> grant_of(std::string_view presented) const;
  // Whether the grant's key is still its role's, or was replaced since.
  bool still_good(const AccessGrant& grant) const;
  AccessKeys keys() const;
  const std::string& path() const { return path_; }  // empty: keys of this run alone

  // New keys for the roles (with a file, written there, with whatever else the
  // file changed meanwhile). Returns the roles whose keys changed. Throws
  // KeysFileError or FileWriteError, the keys left as they were.
  std::vector<AccessRole> rotate(std::span<const AccessRole> roles);

  // Reads the keys file again if it was replaced or changed since this store
  // last read or wrote it. A file refused or removed leaves the keys as they
  // were (a removed one is written again with them) and says why.
  struct Reload {
    std::vector<AccessRole> rotated;  // the roles whose keys changed
    std::optional<std::string> problem;
  };
  Reload reload_if_changed();

 private:
  // The file as stat(2) saw it after the last read or write: changed when any of these differ.
  struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified_ns = 0, changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
  };
  std::optional<FileStamp> stamp() const;
  std::vector<AccessRole> adopt(const AccessKeys& keys);  // under the lock held exclusively

  const std::string path_;
  mutable std::shared_mutex mutex_;
  AccessKeys keys_;
  std::array<std::uint64_t, kAccessRoles.size()> key_counts_{};
  std::optional<FileStamp> read_stamp_;
};
