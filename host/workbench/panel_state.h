#pragma once
// What the workbench page shows of the panel beside its picture, as a round
// left it: the values of the variables its gauges read, the sweep, the
// failures, where the flight is, and the event log's latest entry. Pushed to
// the page when it changes (push_session.h), so the page asks for none of them
// again and again.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/workbench/variable_sources.h"
#include "host/workbench/variable_sweep.h"
#include "host/workbench/workbench_answers.h"

struct PanelState {
  struct Value {
    std::uint32_t id = 0;
    double value = 0;
    VariableSource source = VariableSource::Unfed;
  };
  std::vector<Value> values;  // by id
  std::optional<VariableSweep::Settings> sweep;
  std::shared_ptr<const FailuresAnswer> failures;  // made again only when it changed
  struct Flight {
    double time = 0;
    bool playing = false;
  };
  std::optional<Flight> flight;
  std::uint64_t last_event = 0;
  std::uint64_t modules_listed = 0;  // changes as modules come to and go from the modules folder
};

// Whether the page would be shown the same: a value that is not a number is the same as another.
bool same_state(const PanelState& a, const PanelState& b);
