#pragma once
// The simulation behind the host: variables by id, and a small model of how the
// aircraft reacts to the key events the gauges send (simulation_catalogue.h
// names both and says what the model does).
//
// A simulator outside may answer instead: while a route is set, the changes an
// event calls for go to it, and the variables stay as they are until the
// simulator reports them back.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "host/run/simulation_catalogue.h"

struct KeyEvent {
  std::uint32_t id;
  std::uint32_t value;
};

inline constexpr std::uint32_t kSpoilerLeftVariable = catalogue_id("left_spoiler");
inline constexpr std::uint32_t kSpoilerRightVariable = catalogue_id("right_spoiler");
inline constexpr std::uint32_t kSelectedAltitudeVariable = catalogue_id("selected_altitude");
inline constexpr double kSelectedAltitudeStep = 100.0;
inline constexpr double kSelectedAltitudeMax = 99900.0;

// A variable and the value a key event gives it.
struct VariableChange {
  std::uint32_t id;
  double value;
};

class Simulation {
 public:
  // Where key events go instead of this simulation's model, to make their own changes (changes_of).
  using Route = std::function<void(const KeyEvent& event)>;

  double get(std::uint32_t id) const;
  void set(std::uint32_t id, double value) { variables_[id] = value; }
  void receive(KeyEvent event);
  // The changes the model makes of a key event, from the variables as they are;
  // none for an event it does not model.
  std::vector<VariableChange> changes_of(KeyEvent event) const;

  // Sends key events to `route` from now on; an empty route brings them home.
  void route_key_events(Route route) { route_ = std::move(route); }

  // The latest key events received, kKeptEvents at most, so that a long run keeps flat memory.
  static constexpr std::size_t kKeptEvents = 4096;
  const std::deque<KeyEvent>& received() const { return received_; }
  const std::map<std::uint32_t, double>& variables() const { return variables_; }

 private:
  std::map<std::uint32_t, double> variables_;
  std::deque<KeyEvent> received_;
  Route route_;
};
