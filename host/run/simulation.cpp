#include "host/run/simulation.h"

#include <algorithm>

double Simulation::get(std::uint32_t id) const {
  const auto it = variables_.find(id);
  return it == variables_.end() ? 0.0 : it->second;
}

void Simulation::receive(KeyEvent event) {
  received_.push_back(event);
  if (received_.size() > kKeptEvents) received_.pop_front();
  switch (event.id) {
    case kSpoilerPositionEvent:
      set(kSpoilerLeftVariable, double(event.value));
      set(kSpoilerRightVariable, double(event.value));
      break;
    case kSelectedAltitudeDownEvent: {
      // A value already at or below the range stays: a step down never raises it.
      const double selected = get(kSelectedAltitudeVariable);
      if (selected > 0.0) set(kSelectedAltitudeVariable, std::max(0.0, selected - kSelectedAltitudeStep));
      break;
    }
    case kSelectedAltitudeUpEvent: {
      // A value already at or above the range stays: a step up never lowers it.
      const double selected = get(kSelectedAltitudeVariable);
      if (selected < kSelectedAltitudeMax)
        set(kSelectedAltitudeVariable, std::min(kSelectedAltitudeMax, selected + kSelectedAltitudeStep));
      break;
    }
    default: break;
  }
}
