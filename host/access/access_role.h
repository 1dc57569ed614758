#pragma once
// Who may do what on the server, in three roles, each allowed all that the one
// below it is: `view` sees the panels and their source marks; `display` also
// presses, holds and releases on the gauges; `workbench` can do everything.
// Each route states the least role it needs.
#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class AccessRole { View, Display, Workbench };

inline constexpr std::array<AccessRole, 3> kAccessRoles = {AccessRole::View, AccessRole::Display,
                                                           AccessRole::Workbench};

// "view", "display", "workbench": the names the keys file, the command line and the pages use.
std::string_view role_name(AccessRole role);
// Every role's name in order, "view, display, workbench", for a message or a command's help.
std::string role_list();
// Nullopt for a name that is none of them.
std::optional<AccessRole> role_named(std::string_view name);
// What the role may do, in a sentence, for a refusal or the command's help.
std::string_view role_description(AccessRole role);

// Whether a request made with the role `held` may do what needs `needed`.
constexpr bool role_allows(AccessRole held, AccessRole needed) { return held >= needed; }
