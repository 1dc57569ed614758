#pragma once
// A recorded flight played on the panel's simulation: played at the rounds'
// pace, paused, or moved to a time, setting the recorded variables and failing
// the systems the recording fails at that time.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/run/flight_recording.h"
#include "host/run/simulation.h"

// What the page asks of the flight.
struct FlightCommand {
  enum class Kind { Play, Pause, Seek };
  Kind kind = Kind::Play;
  double time = 0;  // for Seek: seconds, clamped to the recording
};

// The flight as the page shows it; none available without one.
struct FlightAnswer {
  bool available = false;
  std::string name;
  double start = 0, end = 0, time = 0;
  bool playing = false;
  std::vector<RecordedVariable> variables;
  std::vector<std::uint32_t> systems;
};

class FlightPlayer {
 public:
  FlightPlayer(FlightRecording recording, std::string name);

  const FlightRecording& recording() const { return recording_; }
  const std::string& name() const { return name_; }
  double time() const { return time_; }
  bool playing() const { return playing_; }
  // The systems the recording fails at its time.
  const std::set<std::uint32_t>& failed() const { return failed_; }

  // One round of `step` seconds while playing; it pauses at the end.
  void run_round(double step, Simulation& simulation);
  // Playing from the end starts over.
  void play(bool playing);
  // Throws WorkbenchError (BadValue) for a time that is not finite; clamps it to the recording.
  void seek(double time, Simulation& simulation);
  void control(const FlightCommand& command, Simulation& simulation);
  FlightAnswer answer() const;

 private:
  void apply(Simulation& simulation);

  FlightRecording recording_;
  std::string name_;
  double time_;
  bool playing_ = false;
  std::set<std::uint32_t> failed_;
};
