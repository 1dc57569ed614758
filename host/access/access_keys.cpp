/*
 * Fills a key for each role and finds the role of a presented key by trying them all.
 */
#include "host/access/access_keys.h"

#include "host/access/access_key.h"

AccessKeys make_access_keys() {
  AccessKeys keys;
  for (std::string& key : keys.by_role) key = make_access_key();
  return keys;
}

std::optional<AccessRole> role_of_key(const AccessKeys& keys, std::string_view presented) {
  std::optional<AccessRole> granted;
  // Goes on after a match, so if two roles held the same key the higher one would be granted.
  for (const AccessRole role : kAccessRoles)
    if (same_key(keys.of(role), presented)) granted = role;
  return granted;
}
