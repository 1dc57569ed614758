#pragma once
// The keys file (`--keys FILE`): one key per role, as a JSON object
//
//   {"view": "KEY", "display": "KEY", "workbench": "KEY"}
//
// each KEY 22 to 128 characters of A-Z a-z 0-9 - _ (host/access/access_key.h).
// A role left out gets a new key, written to the file; a file that holds every
// role's key is never rewritten, so a display's link survives a restart. The
// file is written whole with mode 0600 (host/inspect/replacement_file.h), and
// one that other users may read or write is refused: its keys would let them in.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/access/access_keys.h"

class KeysFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Three short keys and their names, with room for spacing; past it the file is no keys file.
inline constexpr std::size_t kKeysFileLimit = 4096;

// The key of each role a keys file holds; nullopt for a role it leaves out.
using StoredKeys = std::array<std::optional<std::string>, kAccessRoles.size()>;

// The keys in a keys file's text (empty or blank: none). Throws KeysFileError
// naming `path` and the entry: no JSON object, an entry of no role, an entry
// that is no key, or one key for two roles.
StoredKeys parse_keys_text(std::string_view text, const std::string& path);
// The keys in the file; a missing file holds none. Throws KeysFileError for a
// file that cannot be read, is larger than kKeysFileLimit, may be read or
// written by other users, or whose text is refused (above).
StoredKeys read_keys_file(const std::string& path);
// The file's text for the keys, one role to a line.
std::string keys_text(const AccessKeys& keys);
// Replaces the file with the keys, mode 0600. Throws FileWriteError.
void write_keys_file(const std::string& path, const AccessKeys& keys);

// The file's keys with a new one for each role it lacks, written back when
// there were any (the file made when missing). Throws as the two above.
AccessKeys open_keys_file(const std::string& path);
// A new key for each of the roles, the others kept; written. Returns them all.
AccessKeys rotate_keys(const std::string& path, std::span<const AccessRole> roles);
