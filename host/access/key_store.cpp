/*
 * Holds the roles' keys in memory under a reader-writer lock and keeps them in step with an
 * optional keys file. Lookups take the lock shared; rotating and reloading take it exclusively and
 * bring new keys in through adopt(), which raises a role's count when its key differs. A grant
 * carries the count it was made at, so comparing counts shows whether its key was replaced since.
 */
#include "host/access/key_store.h"

#include <sys/stat.h>

#include <mutex>

#include "host/inspect/write_target.h"
#include "host/access/access_key.h"
#include "host/access/keys_file.h"

KeyStore::KeyStore(AccessKeys keys) : keys_(std::move(keys)) {}

// path_ is declared first, so it is set before the file is opened; the stamp comes last because
// opening may itself write the file.
KeyStore::KeyStore(std::string path) : path_(std::move(path)), keys_(open_keys_file(path_)), read_stamp_(stamp()) {}

std::optional<AccessGrant> KeyStore::grant_of(std::string_view presented) const {
  const std::shared_lock lock(mutex_);
  const std::optional<AccessRole> role = role_of_key(keys_, presented);
  if (!role) return std::nullopt;
  // Role and count are read under one lock, so a rotation cannot fall between them.
  return AccessGrant{*role, key_counts_[std::size_t(*role)]};
}

bool KeyStore::still_good(const AccessGrant& grant) const {
  const std::shared_lock lock(mutex_);
  return key_counts_[std::size_t(grant.role)] == grant.key_count;
}

AccessKeys KeyStore::keys() const {
  const std::shared_lock lock(mutex_);
  return keys_;
}

std::vector<AccessRole> KeyStore::rotate(std::span<const AccessRole> roles) {
  const std::unique_lock lock(mutex_);
  if (path_.empty()) {
    AccessKeys keys = keys_;
    for (const AccessRole role : roles) keys.of(role) = make_access_key();
    return adopt(keys);
  }
  // Throws before adopt(), so a failed write leaves the keys in memory unchanged.
  const AccessKeys keys = rotate_keys(path_, roles);
  read_stamp_ = stamp();
  return adopt(keys);
}

KeyStore::Reload KeyStore::reload_if_changed() {
  if (path_.empty()) return {};
  const std::unique_lock lock(mutex_);
  const std::optional<FileStamp> now = stamp();
  // A missing file never matches, even when the last stamp was missing too, so it goes on to be
  // written again.
  if (now && now == read_stamp_) return {};
  Reload reload;
  try {
    if (!now) {
      write_keys_file(path_, keys_);
      reload.problem = "the keys file " + path_ + " was removed; it is written again with the keys in use";
    } else {
      reload.rotated = adopt(open_keys_file(path_));
    }
  } catch (const KeysFileError& e) {
    reload.problem = std::string(e.what()) + "; the keys in use stay as they were";
  } catch (const FileWriteError& e) {
    reload.problem = std::string(e.what()) + "; the keys in use stay as they were";
  }
  // Told once: the same file is not read again until it changes again.
  read_stamp_ = stamp();
  return reload;
}

std::optional<KeyStore::FileStamp> KeyStore::stamp() const {
  struct stat about {};
  if (::stat(path_.c_str(), &about) != 0) return std::nullopt;
  return FileStamp{std::uint64_t(about.st_dev), std::uint64_t(about.st_ino), std::uint64_t(about.st_size),
                   std::int64_t(about.st_mtim.tv_sec) * 1000000000 + about.st_mtim.tv_nsec,
                   std::int64_t(about.st_ctim.tv_sec) * 1000000000 + about.st_ctim.tv_nsec};
}

std::vector<AccessRole> KeyStore::adopt(const AccessKeys& keys) {
  std::vector<AccessRole> changed;
  // Compared before keys_ is overwritten. A count going from 0 to 1 ends the grants made at 0.
  for (const AccessRole role : kAccessRoles)
    if (keys.of(role) != keys_.of(role)) {
      changed.push_back(role);
      ++key_counts_[std::size_t(role)];
    }
  keys_ = keys;
  return changed;
}
