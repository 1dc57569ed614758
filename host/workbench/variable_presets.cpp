/*
 * Turns the lists of what each gauge reads into one entry per variable, merged in a map so that
 * the answer comes out in id order. A variable's range widens to cover all its readers, while each
 * reader adds presets from its own range.
 */
#include "host/workbench/variable_presets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "host/run/simulation_catalogue.h"

VariablesAnswer variables_answer(Panel& panel, const std::vector<std::vector<GaugeVariable>>& reads,
                                 const std::optional<VariableSweep::Settings>& sweep,
                                 const VariableSourcing& sourcing) {
  std::map<std::uint32_t, VariablesAnswer::Variable> by_id;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const std::string& name = panel.gauges()[i].layout.gauge;
    for (const GaugeVariable& v : reads[i]) {
      // try_emplace leaves an existing entry alone and tells whether the id is new, so the value,
      // the catalogue entry and the source are looked up once, for the first reader.
      const auto [entry, first] = by_id.try_emplace(v.id);
      VariablesAnswer::Variable& variable = entry->second;
      if (first) {
        variable = {v.id, find_catalogue_variable(v.id), panel.simulation().get(v.id), v.low, v.high, {}, {},
                    source_of(v.id, sourcing)};
      } else {
        // Readers of 0 to 100 and of 50 to 250 together give 0 to 250.
        variable.low = std::min(variable.low, v.low);
        variable.high = std::max(variable.high, v.high);
      }
      variable.readers.push_back({int(i), name, v.range_from});
      // Taken from this reader's range, not the merged one: 0 to 200 gives a margin of 20, and
      // presets at -20 and 220.
      const double margin = (v.high - v.low) * 0.1;
      for (const auto& [label, value] : std::vector<std::pair<std::string, double>>{
               {"low end", v.low}, {"high end", v.high}, {"below the range", v.low - margin},
               {"above the range", v.high + margin}, {"not a number", std::nan("")}})
        variable.presets.push_back({int(i), name + ": " + label, value});
    }
  }
  VariablesAnswer answer;
  for (auto& [id, variable] : by_id) answer.variables.push_back(std::move(variable));
  answer.sweep = sweep;
  return answer;
}
