/*
 * Keeps one layout per panel and refuses a module file that is already shown. A panel is known
 * only by its address, which is used as a key and never followed. refuse_shown checks a single
 * module against its own panel and then the others; refuse_layout checks every module of a layout
 * against the others alone. Both search the other panels through shown_elsewhere and differ in the
 * error they throw.
 */
#include "host/workbench/shared_simulation.h"

#include "host/inspect/same_file.h"
#include "host/workbench/workbench_error.h"

// Replaces the panel's earlier layout whole, so a module it no longer has becomes free for other
// panels.
void SharedSimulation::show(const void* panel, const PanelLayout& layout) { shown_[panel] = layout; }

// Until this is called, the panel's modules stay refused to the others, even if the panel itself
// is gone.
void SharedSimulation::forget(const void* panel) { shown_.erase(panel); }

std::optional<SharedSimulation::Shown> SharedSimulation::shown_elsewhere(const std::string& module,
                                                                         const void* panel) const {
  for (const auto& [other, layout] : shown_)
    if (other != panel)
      for (const PanelGaugeLayout& g : layout.gauges)
        if (same_file(g.module, module)) return Shown{layout.name, g.gauge};
  return std::nullopt;
}

void SharedSimulation::refuse_shown(const std::string& module, const std::string& name, const void* panel) const {
  // A panel that has shown nothing yet has no entry, and only the others are checked.
  const auto own = shown_.find(panel);
  if (own != shown_.end())
    for (const PanelGaugeLayout& g : own->second.gauges)
      if (same_file(g.module, module))
        throw WorkbenchError(WorkbenchError::Kind::Conflict,
                             "\"" + name + "\" is already on the panel, as gauge \"" + g.gauge + "\"");
  if (const std::optional<Shown> other = shown_elsewhere(module, panel))
    throw WorkbenchError(WorkbenchError::Kind::Conflict,
                         "\"" + name + "\" is already on the panel \"" + other->panel + "\", as gauge \"" + other->gauge + "\"");
}

// The panel's own entry is passed over, so it can take a new layout that keeps modules it shows
// now.
void SharedSimulation::refuse_layout(const PanelLayout& layout, const std::string& path, const void* panel) const {
  for (const PanelGaugeLayout& gauge : layout.gauges)
    if (const std::optional<Shown> other = shown_elsewhere(gauge.module, panel))
      throw PanelFileError(path + ": the module " + gauge.module + " is on the panel \"" + other->panel +
                           "\" already, as gauge \"" + other->gauge + "\"; a module can be on one panel only");
}
