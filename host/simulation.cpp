/*
 * Keeps the simulated variables by id and turns incoming key events into changes of them.
 */
#include "host/simulation.h"

#include <algorithm>

// A variable that was never set reads as 0.0.
double Simulation::get(std::uint32_t id) const {
  const auto it = variables_.find(id);
  return it == variables_.end() ? 0.0 : it->second;
}

void Simulation::receive(KeyEvent event) {
  // Recorded before the switch, so events that change no variable are kept too.
  received_.push_back(event);
  switch (event.id) {
    case kSpoilerPositionEvent:
      set(kSpoilerLeftVariable, double(event.value));
      set(kSpoilerRightVariable, double(event.value));
      break;
    case kSelectedAltitudeDownEvent:
      set(kSelectedAltitudeVariable, std::max(0.0, get(kSelectedAltitudeVariable) - kSelectedAltitudeStep));
      break;
    case kSelectedAltitudeUpEvent:
      set(kSelectedAltitudeVariable,
          std::min(kSelectedAltitudeMax, get(kSelectedAltitudeVariable) + kSelectedAltitudeStep));
      break;
    default: break;
  }
}
