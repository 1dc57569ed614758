/*
 * Holds the roles' names and descriptions, and turns a name back into its role by comparing it
 * with role_name's, so the two directions cannot differ.
 */
#include "host/access/access_role.h"

std::string_view role_name(AccessRole role) {
  switch (role) {
    case AccessRole::View: return "view";
    case AccessRole::Display: return "display";
    case AccessRole::Workbench: return "workbench";
  }
  // Reached only by a value outside the enum, which gets the least role's name.
  return "view";
}

std::string role_list() {
  std::string list;
  for (const AccessRole role : kAccessRoles) list += (list.empty() ? "" : ", ") + std::string(role_name(role));
  return list;
}

std::optional<AccessRole> role_named(std::string_view name) {
  // The match is exact, case included: "View" names no role.
  for (const AccessRole role : kAccessRoles)
    if (role_name(role) == name) return role;
  return std::nullopt;
}

std::string_view role_description(AccessRole role) {
  switch (role) {
    case AccessRole::View: return "sees the panels and their source marks";
    case AccessRole::Display: return "sees the panels, and presses, holds and releases on the gauges";
    case AccessRole::Workbench: return "can do everything";
  }
  return "";
}
