#include "host/run/simulation.h"

#include <algorithm>

double Simulation::get(std::uint32_t id) const {
  const auto it = variables_.find(id);
  return it == variables_.end() ? 0.0 : it->second;
}

std::vector<VariableChange> Simulation::changes_of(KeyEvent event) const {
  const double selected = get(kSelectedAltitudeVariable);
  switch (event.id) {
    case kSpoilerPositionEvent:
      return {{kSpoilerLeftVariable, double(event.value)}, {kSpoilerRightVariable, double(event.value)}};
    case kSelectedAltitudeDownEvent:
      // A value already at or below the range stays: a step down never raises it.
      if (selected > 0.0) return {{kSelectedAltitudeVariable, std::max(0.0, selected - kSelectedAltitudeStep)}};
      return {};
    case kSelectedAltitudeUpEvent:
      // A value already at or above the range stays: a step up never lowers it.
      if (selected < kSelectedAltitudeMax)
        return {{kSelectedAltitudeVariable, std::min(kSelectedAltitudeMax, selected + kSelectedAltitudeStep)}};
      return {};
    default: return {};
  }
}

void Simulation::receive(KeyEvent event) {
  received_.push_back(event);
  if (received_.size() > kKeptEvents) received_.pop_front();
  if (route_) {
    route_(event);
    return;
  }
  for (const VariableChange& change : changes_of(event)) set(change.id, change.value);
}
