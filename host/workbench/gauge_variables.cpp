#include "host/workbench/gauge_variables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "host/load/module_fault.h"
#include "host/run/host.h"
#include "host/run/simulation_catalogue.h"

namespace {

// Raw values the probe sets; away from zero, where callbacks tend to clamp.
constexpr double kProbeA = 1000.0;
constexpr double kProbeB = 2000.0;
constexpr double kProbeC = 3000.0;  // checks that the needle follows in a line
// Updates a probe waits for a needle that follows with a delay (a few rounds) to settle.
constexpr int kSettleUpdates = 16;

// The needles' shown values once they stop changing.
std::vector<double> needle_values(Host& host, std::uint32_t id, double raw) {
  host.simulation().set(id, raw);
  for (int i = 0; i < kSettleUpdates; ++i) host.update();
  std::vector<double> values;
  for (const ElementState& state : host.elements()) values.push_back(state.kind == kNeedleElement ? state.value : 0.0);
  return values;
}

}  // namespace

std::vector<GaugeVariable> probe_gauge_variables(const std::string& module_path) {
  Host host;
  host.load(module_path);
  std::vector<GaugeVariable> found;
  try {
    host.install();
    host.init();
    host.run_rounds(1);
  } catch (const ModuleFault&) {
    // A gauge whose code faults shows its fault on the panel; its variables go unranged.
    for (const std::uint32_t id : host.bound_variables()) found.push_back({id, 0, 100, "no scale: the module faulted"});
    return found;
  }
  const std::set<std::uint32_t> ids = host.bound_variables();
  for (const std::uint32_t id : ids) {
    GaugeVariable variable{id, 0, 0, ""};
    std::vector<double> at_a, at_b, at_c;
    try {
      at_a = needle_values(host, id, kProbeA);
      at_b = needle_values(host, id, kProbeB);
      at_c = needle_values(host, id, kProbeC);
    } catch (const ModuleFault&) {
      found.clear();
      for (const std::uint32_t unranged : ids) found.push_back({unranged, 0, 100, "no scale: the module faulted"});
      return found;
    }
    host.simulation().set(id, 0);
    bool ranged = false;
    for (std::size_t i = 0; i < at_a.size() && i < host.elements().size(); ++i) {
      const ElementState& needle = host.elements()[i];
      const double slope = (at_b[i] - at_a[i]) / (kProbeB - kProbeA);
      if (needle.kind != kNeedleElement || needle.scale.size() < 2 || !std::isfinite(slope) || slope == 0) continue;
      const double offset = at_a[i] - slope * kProbeA;
      const double expected_c = offset + slope * kProbeC;
      if (std::abs(at_c[i] - expected_c) > 1e-6 * std::max(1.0, std::abs(expected_c))) continue;
      const double first = (needle.scale.front().value - offset) / slope;
      const double last = (needle.scale.back().value - offset) / slope;
      const double low = std::min(first, last), high = std::max(first, last);
      variable.low = ranged ? std::min(variable.low, low) : low;
      variable.high = ranged ? std::max(variable.high, high) : high;
      variable.range_from = ranged ? "the needles' scales" : "the scale of element " + std::to_string(i);
      ranged = true;
    }
    if (const CatalogueVariable* known = find_catalogue_variable(id); !ranged && known != nullptr)
      variable = {id, known->low, known->high, "the catalogue"};
    found.push_back(variable);
  }
  // A variable without a range of its own takes the range of the gauge's others.
  for (GaugeVariable& variable : found)
    if (variable.range_from.empty()) {
      for (const GaugeVariable& other : found)
        if (!other.range_from.empty()) {
          variable.low = other.low;
          variable.high = other.high;
          variable.range_from = "variable " + std::to_string(other.id) + "'s range";
          break;
        }
      if (variable.range_from.empty()) variable = {variable.id, 0, 100, "no scale"};
    }
  try {
    host.kill();
    host.unload();
  } catch (const ModuleFault&) {
  }
  return found;
}
