#pragma once
// The key of each role, and which role a presented key grants.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/access/access_role.h"

struct AccessKeys {
  std::array<std::string, kAccessRoles.size()> by_role;  // in the order of AccessRole

  const std::string& of(AccessRole role) const { return by_role[std::size_t(role)]; }
  std::string& of(AccessRole role) { return by_role[std::size_t(role)]; }
};

// A new random key for every role.
AccessKeys make_access_keys();

// The role whose key was presented; nullopt for none. Every role's key is
// compared, in constant time, whichever matches.
std::optional<AccessRole> role_of_key(const AccessKeys& keys, std::string_view presented);
