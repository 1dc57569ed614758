#include "host/workbench/shared_simulation.h"

#include <filesystem>

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

void SharedSimulation::show(const void* panel, const PanelLayout& layout) { shown_[panel] = layout; }

void SharedSimulation::forget(const void* panel) { shown_.erase(panel); }

std::optional<SharedSimulation::Shown> SharedSimulation::shown_elsewhere(const std::string& module,
                                                                         const void* panel) const {
  for (const auto& [other, layout] : shown_)
    if (other != panel)
      for (const PanelGaugeLayout& g : layout.gauges)
        if (same_file(g.module, module)) return Shown{layout.name, g.gauge};
  return std::nullopt;
}
