#pragma once
// The simulation behind the host: variables by id, and a small model of how the
// aircraft reacts to the key events the gauges send.
//
// Model rules:
//  - Spoiler position (key event 0x100FA, value 0..16384): the spoilers move to
//    the position sent at once; variables 325 and 327 (the two spoiler halves)
//    both take the value.
//  - Selected altitude down / up (key events 65893 / 65892): variable 109 steps
//    down / up by 100 feet, held within 0..99900 feet, the range a five-digit
//    readout shows. A value already outside that range (set directly) is left
//    alone by a step toward the outside, and a step toward the range moves it
//    100 feet: a step never moves the value the wrong way.
// Every other key event is recorded and changes nothing.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

#include "gauges/altitude_selector/altitude_key_events.h"
#include "gauges/spoilers/spoiler_key_event.h"

struct KeyEvent {
  std::uint32_t id;
  std::uint32_t value;
};

inline constexpr std::uint32_t kSpoilerLeftVariable = 325;
inline constexpr std::uint32_t kSpoilerRightVariable = 327;
inline constexpr std::uint32_t kSelectedAltitudeVariable = 109;
inline constexpr double kSelectedAltitudeStep = 100.0;
inline constexpr double kSelectedAltitudeMax = 99900.0;

class Simulation {
 public:
  double get(std::uint32_t id) const;
  void set(std::uint32_t id, double value) { variables_[id] = value; }
  void receive(KeyEvent event);

  // The latest key events received, kKeptEvents at most, so that a long run keeps flat memory.
  static constexpr std::size_t kKeptEvents = 4096;
  const std::deque<KeyEvent>& received() const { return received_; }
  const std::map<std::uint32_t, double>& variables() const { return variables_; }

 private:
  std::map<std::uint32_t, double> variables_;
  std::deque<KeyEvent> received_;
};
