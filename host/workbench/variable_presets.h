#pragma once
// The variables a panel's gauges read, as the page sets them: each with its
// readers, the raw values that carry their needles across their scales, and
// presets per gauge (both ends, 10 % beyond each, not-a-number).
#include <cstdint>
#include <optional>
#include <vector>

#include "host/run/panel.h"
#include "host/workbench/gauge_variables.h"
#include "host/workbench/variable_sources.h"
#include "host/workbench/variable_sweep.h"
#include "host/workbench/workbench_answers.h"

// `reads`: by gauge, what each reads (gauge_variables.h); `sweep`: the sweep
// running, if any; `sourcing`: where each value comes from.
VariablesAnswer variables_answer(Panel& panel, const std::vector<std::vector<GaugeVariable>>& reads,
                                 const std::optional<VariableSweep::Settings>& sweep,
                                 const VariableSourcing& sourcing);
