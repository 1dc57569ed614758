/*
 * Keeps the latest refusal of each module path and, when asked to, a watch over the panel's files
 * and the modules folder. The refusals are kept the same way without the watch.
 */
#include "host/workbench/module_reloads.h"

#include <algorithm>

ModuleReloads::ModuleReloads(bool watch, const std::string& modules_folder,
                             std::function<void(const std::string&)> changed, std::function<void()> listed) {
  // watch_ then stays null, which watch() and stop() allow for.
  if (!watch) return;
  watch_ = std::make_unique<ModuleWatch>(
      ModuleWatchReports{std::move(changed), [listed = std::move(listed)](const std::vector<std::string>&) { listed(); }});
  watch_->watch_folder(modules_folder);
}

void ModuleReloads::watch(const PanelLayout& layout) {
  std::vector<std::string> modules;
  for (const PanelGaugeLayout& g : layout.gauges) modules.push_back(g.module);
  const auto gone = [&](const auto& refusal) {
    return std::find(modules.begin(), modules.end(), refusal.first) == modules.end();
  };
  // The count moves once however many refusals go, and not at all when none does, so an unchanged
  // panel causes no new requests.
  if (std::erase_if(refusals_, gone) != 0) ++refusals_changed_;
  if (watch_) watch_->watch_files(modules);
}

void ModuleReloads::taken(const std::string& module) {
  if (refusals_.erase(module) != 0) ++refusals_changed_;
}

void ModuleReloads::refused(const std::string& module, const std::string& why) {
  refusals_[module] = why;
  ++refusals_changed_;
}

std::optional<std::string> ModuleReloads::refusal(const std::string& module) const {
  const auto found = refusals_.find(module);
  if (found == refusals_.end()) return std::nullopt;
  return found->second;
}
