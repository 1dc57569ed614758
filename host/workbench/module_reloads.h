#pragma once
// The panel's module files watched (serve --watch), and what came of their
// changes: each module file whose new bytes were refused, and why, while its
// old gauge runs on; and how often the modules folder's list changed, for the
// pages to ask for it again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/run/panel.h"
#include "host/workbench/module_watch.h"

class ModuleReloads {
 public:
  // `changed` is told of each module file changed, on the watcher's thread;
  // `listed` when the folder's list changed. Nothing is watched without `watch`.
  ModuleReloads(bool watch, const std::string& modules_folder, std::function<void(const std::string&)> changed,
                std::function<void()> listed);

  // The panel's module files, watched from now on; a refusal of a module no
  // longer on the panel goes with its gauge.
  void watch(const PanelLayout& layout);
  // A module file's new bytes were taken, or refused, and why.
  void taken(const std::string& module);
  void refused(const std::string& module, const std::string& why);
  std::optional<std::string> refusal(const std::string& module) const;
  // Counts the refusals' changes: a page asks for the panel again when it moves.
  std::uint64_t refusals_changed() const { return refusals_changed_; }

  // Ends the watch, so no report comes after: before what the reports use goes.
  void stop() { watch_.reset(); }

 private:
  std::map<std::string, std::string> refusals_;  // by module file
  std::uint64_t refusals_changed_ = 0;
  std::unique_ptr<ModuleWatch> watch_;
};
