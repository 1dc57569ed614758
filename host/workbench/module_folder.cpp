/*
 * Lists the module files of a folder and works from that list: a name becomes a path only when the
 * list has it. The folder is read again at each call, so files added or removed show at once. A
 * module's name and size come from its checked file, and the default folder from the panel's first
 * module or the panel's own path.
 */
#include "host/workbench/module_folder.h"

#include <algorithm>
#include <filesystem>

#include "host/inspect/module_error.h"
#include "host/inspect/module_file.h"
#include "host/inspect/same_file.h"
#include "host/load/record_check.h"
#include "host/run/panel.h"
#include "host/workbench/workbench_error.h"

std::vector<std::string> module_file_names(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // The extension must match exactly, so X.GAU is left out. An entry whose type cannot be read
    // is skipped, since the increment that follows overwrites error before the loop tests it.
    if (it->is_regular_file(error) && it->path().extension() == ".gau") names.push_back(it->path().filename().string());
    if (names.size() >= kMaxListedModules) break;
  }
  // The iterator gives no set order; sorted, two listings of an unchanged folder compare equal,
  // which the watcher relies on.
  std::sort(names.begin(), names.end());
  return names;
}

ModuleFolder::ModuleFolder(std::string folder) : folder_(std::move(folder)) {}

std::string ModuleFolder::path_of(const std::string& name) const {
  const std::vector<std::string> listed = names();
  // Listed names are bare file names, so "../x.gau" or an empty name matches none and fails before
  // a path is formed.
  if (std::find(listed.begin(), listed.end(), name) == listed.end())
    throw WorkbenchError(WorkbenchError::Kind::NotFound, "no module \"" + name + "\" in the modules folder");
  return (std::filesystem::path(folder_) / name).string();
}

ModuleFolder::Gauge ModuleFolder::gauge_of(const std::string& path, const std::string& name) {
  try {
    const auto file = ModuleFile::read(path);
    const StaticModule records = check_module_file(*file);
    // The first element's bitmap is the background. A module without elements ends in the same
    // refusal as one whose id finds no bitmap.
    const auto background =
        records.elements.empty()
            ? records.bitmaps.end()
            : records.bitmaps.find(records.elements.front().record.signed_word(kElementBaseLayout.bitmap_id));
    if (background == records.bitmaps.end())
      throw WorkbenchError(WorkbenchError::Kind::Refused, "\"" + name + "\" has no background bitmap");
    return {records.gauge_name, background->second.width, background->second.height};
  } catch (const ModuleError& e) {
    throw WorkbenchError(WorkbenchError::Kind::Refused, e.what());
  }
}

std::string default_modules_folder(const std::string& panel_path, const PanelLayout& layout) {
  const std::filesystem::path beside = layout.gauges.empty() ? std::filesystem::path(panel_path)
                                                             : std::filesystem::path(layout.gauges.front().module);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(beside, error);
  // Normalised before the parent is taken, so /a/b/../m.gau gives /a and not /a/b/..
  return (error ? beside : absolute).lexically_normal().parent_path().string();
}

ModulesAnswer ModuleFolder::answer(const Panel& panel) const {
  ModulesAnswer answer;
  const auto& gauges = panel.gauges();
  for (const std::string& name : names()) {
    const std::string path = (std::filesystem::path(folder_) / name).string();
    const bool on_panel =
        std::any_of(gauges.begin(), gauges.end(), [&](const Panel::Gauge& g) { return same_file(g.layout.module, path); });
    answer.modules.push_back({name, on_panel});
  }
  return answer;
}
