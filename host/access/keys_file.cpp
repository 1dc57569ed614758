/*
 * Reads, checks and writes the JSON file that holds one key per role. Text goes from the bounded
 * reader through parse_keys_text(), which refuses a faulty file outright instead of taking part of
 * it; roles it leaves out then get new keys. open_keys_file() writes back only when a role was
 * missing, while rotate_keys() writes even when none was. A file that cannot be read or parsed
 * ends in a KeysFileError with the path in its message.
 */
#include "host/access/keys_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/inspect/bounded_file.h"
#include "host/inspect/replacement_file.h"
#include "host/json/json.h"
#include "host/access/access_key.h"

namespace {

constexpr mode_t kKeysFileMode = 0600;
// The permission bits of the group and of others: a file of mode 0640 has 040 of them set.
constexpr std::uint32_t kOtherUsersBits = 077;

std::string mode_text(std::uint32_t mode) {
  char text[8];
  // Masked to 07777, the value has at most four octal digits and fits the buffer; 0100644 comes
  // out as "0644".
  std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
  return text;
}

// A name from the file, quoted as JSON and cut short, for a message.
std::string quoted(const std::string& name) { return json_text(Json(name.substr(0, 64))); }

bool is_blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The file's text; nullopt for a missing file. Its mode is checked on the file that was read.
std::optional<std::string> file_text(const std::string& path) {
  try {
    return read_bounded_text_file(path, kKeysFileLimit, kOtherUsersBits);
  } catch (const FileReadError& e) {
    switch (e.kind()) {
      case FileReadError::Kind::missing:
        return std::nullopt;
      case FileReadError::Kind::not_regular:
        throw KeysFileError("the keys file " + path + " is no regular file");
      case FileReadError::Kind::open_to_others:
        throw KeysFileError("the keys file " + path + " has mode " + mode_text(e.mode()) +
                            ", so other users may read or change its keys; make it its owner's alone (chmod 600 " +
                            path + ")");
      case FileReadError::Kind::too_large:
        throw KeysFileError("the keys file " + path + " is larger than " + std::to_string(kKeysFileLimit) +
                            " bytes; it is no keys file");
      case FileReadError::Kind::cannot_open:
      case FileReadError::Kind::cannot_read:
        break;
    }
    throw KeysFileError("cannot read the keys file " + path + " (" + std::strerror(e.error()) + ")");
  }
}

// The stored keys, with a new one for each role they lack.
AccessKeys with_missing_made(const StoredKeys& stored) {
  AccessKeys keys;
  for (const AccessRole role : kAccessRoles) {
    const std::optional<std::string>& key = stored[std::size_t(role)];
    keys.of(role) = key ? *key : make_access_key();
  }
  return keys;
}

}  // namespace

StoredKeys parse_keys_text(std::string_view text, const std::string& path) {
  StoredKeys stored;
  // Empty text is not valid JSON, so it is answered before the parser could refuse it;
  // open_keys_file() then makes a key for every role.
  if (is_blank(text)) return stored;
  // The parser keeps the last of a repeated name; the file's reader is told of the first.
  std::optional<std::string> repeated;
  std::array<bool, kAccessRoles.size()> seen{};
  const Json::parser_callback_t note_repeats = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // Depth 1 holds the names of the outermost object. exchange() returns the old mark: false at
    // the first "view", true at the second. Names of no role are passed over here, as the loop
    // below refuses them.
    if (depth == 1 && event == Json::parse_event_t::key && !repeated)
      if (const std::optional<AccessRole> role = role_named(parsed.get_ref<const std::string&>()))
        if (std::exchange(seen[std::size_t(*role)], true)) repeated = std::string(role_name(*role));
    return true;
  };
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value.
  const Json json = Json::parse(text.begin(), text.end(), note_repeats, false);
  if (json.is_discarded() || !json.is_object())
    throw KeysFileError("the keys file " + path + " is no JSON object of one key per role, such as {\"display\": \"KEY\"}");
  if (repeated) throw KeysFileError("the keys file " + path + " has entry \"" + *repeated + "\" twice");
  for (const auto& [name, value] : json.items()) {
    const std::optional<AccessRole> role = role_named(name);
    if (!role)
      throw KeysFileError("the keys file " + path + " has an entry " + quoted(name) + " that is no role; the roles are " +
                          role_list());
    // The type is tested first, since get_ref() needs a value that is a string. The message names
    // the entry but leaves out its value, which may be a mistyped key.
    if (!value.is_string() || !is_access_key_text(value.get_ref<const std::string&>()))
      throw KeysFileError("the keys file " + path + ": entry \"" + name + "\" is no key; a key is " +
                          std::to_string(kShortestAccessKey) + " to " + std::to_string(kLongestAccessKey) +
                          " characters of A-Z, a-z, 0-9, - and _ (leave the entry out to have one made)");
    stored[std::size_t(*role)] = value.get<std::string>();
  }
  // low < high takes a pair of roles once and skips a role against itself. The test that low has a
  // key matters: two absent entries compare equal.
  for (const AccessRole low : kAccessRoles)
    for (const AccessRole high : kAccessRoles)
      if (low < high && stored[std::size_t(low)] && stored[std::size_t(low)] == stored[std::size_t(high)])
        throw KeysFileError("the keys file " + path + ": entries \"" + std::string(role_name(low)) + "\" and \"" +
                            std::string(role_name(high)) + "\" hold the same key; each role needs a key of its own");
  return stored;
}

StoredKeys read_keys_file(const std::string& path) {
  const std::optional<std::string> text = file_text(path);
  return text ? parse_keys_text(*text, path) : StoredKeys{};
}

// Keys go in without JSON escaping, which holds as long as they keep to letters, digits, - and _.
std::string keys_text(const AccessKeys& keys) {
  std::string text = "{\n";
  for (const AccessRole role : kAccessRoles)
    text += "  \"" + std::string(role_name(role)) + "\": \"" + keys.of(role) + "\"" +
            (role == kAccessRoles.back() ? "\n" : ",\n");
  return text + "}\n";
}

void write_keys_file(const std::string& path, const AccessKeys& keys) {
  ReplacementFile file(path, kKeysFileMode);
  file.write(keys_text(keys));
  file.commit();
}

AccessKeys open_keys_file(const std::string& path) {
  const StoredKeys stored = read_keys_file(path);
  const AccessKeys keys = with_missing_made(stored);
  // A write that fails throws, so no caller gets a new key that was not saved.
  if (std::ranges::any_of(stored, [](const std::optional<std::string>& key) { return !key; }))
    write_keys_file(path, keys);
  return keys;
}

AccessKeys rotate_keys(const std::string& path, std::span<const AccessRole> roles) {
  // Starts from the file, not from keys in memory, so another process's change to a role not
  // listed is kept. A refused file throws here, before anything is written.
  AccessKeys keys = with_missing_made(read_keys_file(path));
  for (const AccessRole role : roles) keys.of(role) = make_access_key();
  write_keys_file(path, keys);
  return keys;
}
