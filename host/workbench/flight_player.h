#pragma once
// A recorded flight played on the panel's simulation: played at the rounds'
// pace, paused, or moved to a time, setting the recorded variables and failing
// the systems the recording fails at that time.
#include <cstdint>
#include <set>
#include <string>

#include "host/run/flight_recording.h"
#include "host/run/simulation.h"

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

 private:
  void apply(Simulation& simulation);

  FlightRecording recording_;
  std::string name_;
  double time_;
  bool playing_ = false;
  std::set<std::uint32_t> failed_;
};
