// gaugehost keys: the keys file that `serve --keys` reads, each role's key
// replaced here so that the links holding the old one are refused.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/access/access_role.h"
#include "host/access/keys_file.h"
#include "tools/gaugehost/command.h"

namespace {

// The constructor ties the options of the nested rotate subcommand to role_ and path_, which
// parsing fills before run() reads them, so the object must stay alive and in place from
// construction until run() ends.
class KeysCommand final : public Command {
 public:
  explicit KeysCommand(CLI::App& app)
      : Command(app, "keys", "the keys that let displays and scripts use a served panel (README, Cockpit displays)") {
    // A bare "gaugehost keys" fails to parse, which lets run() take rotate as given without
    // testing for it.
    command().require_subcommand(1);
    rotate_ = command().add_subcommand("rotate", "replace a role's key, or every role's, in a keys file");
    rotate_->add_option("--role", role_, "the role whose key to replace: " + role_list() + " (default: every role)")
        ->check(CLI::Validator(
            [](std::string& name) {
              return role_named(name) ? std::string() : name + " is no role; the roles are " + role_list();
            },
            "ROLE"));
    rotate_->add_option("--keys", path_, "the keys file, as serve --keys takes it (made when missing)")->required();
    rotate_->footer(
        "The other roles keep their keys. Pages and links that hold a replaced key are refused from\n"
        "then on, and a server serving with that keys file takes the new key within a second.\n"
        "Example: a new display link, the view and workbench links kept\n"
        "  gaugehost keys rotate --role display --keys ~/.config/gaugehost/keys.json");
  }

  ExitStatus run() override {
    // An empty optional here means every role. The validator on --role matters for that reason: a
    // misspelt name that got this far would also give nullopt and replace all the keys.
    const std::optional<AccessRole> chosen = role_ ? role_named(*role_) : std::nullopt;
    std::vector<AccessRole> roles;
    for (const AccessRole role : kAccessRoles)
      if (!chosen || *chosen == role) roles.push_back(role);
    // Runs before anything is printed, so an exception from it reaches main without a message
    // claiming that keys were replaced.
    rotate_keys(path_, roles);
    std::string replaced;
    for (const AccessRole role : roles) replaced += (replaced.empty() ? "" : ", ") + std::string(role_name(role));
    std::cout << path_ << ": a new key for " << replaced << "\n"
              << "Pages and links holding the old " << (roles.size() == 1 ? "key" : "keys")
              << " are refused from now on; a server serving with --keys " << path_
              << " takes the new ones within a second and prints the new links.\n";
    return ExitStatus::Done;
  }

 private:
  CLI::App* rotate_ = nullptr;
  // Stays empty when --role is not given, which run() tells apart from a named role.
  std::optional<std::string> role_;
  std::string path_;
};

}  // namespace

std::unique_ptr<Command> make_keys_command(CLI::App& app) { return std::make_unique<KeysCommand>(app); }
