/*
 * Holds a position in a recording and writes the recorded state at that position into the
 * simulation. Rounds advance it and seeks move it, both through apply, which also updates the set
 * of failed systems; play and pause change only the player's own state.
 */
#include "host/workbench/flight_player.h"

#include <algorithm>
#include <cmath>

#include "host/workbench/workbench_error.h"

// Reads recording_, not the moved-from parameter, so recording_ must stay declared before time_.
FlightPlayer::FlightPlayer(FlightRecording recording, std::string name)
    : recording_(std::move(recording)), name_(std::move(name)), time_(recording_.start()) {}

void FlightPlayer::run_round(double step, Simulation& simulation) {
  if (!playing_) return;
  time_ = std::min(time_ + step, recording_.end());
  // Stops before applying, yet the end itself is still applied: at 59.9 of 60, a step of 0.25
  // lands on 60.
  if (time_ >= recording_.end()) playing_ = false;
  apply(simulation);
}

void FlightPlayer::play(bool playing) {
  if (playing && time_ >= recording_.end()) time_ = recording_.start();
  playing_ = playing;
}

void FlightPlayer::seek(double time, Simulation& simulation) {
  // Checked first because clamp would let a NaN through.
  if (!std::isfinite(time)) throw WorkbenchError(WorkbenchError::Kind::BadValue, "a time must be a finite number of seconds");
  time_ = std::clamp(time, recording_.start(), recording_.end());
  apply(simulation);
}

void FlightPlayer::apply(Simulation& simulation) {
  // Erasing as well as inserting lets a system reported as working leave the set, as after a seek
  // backwards.
  recording_.apply(time_, simulation, [&](std::uint32_t system, bool failed) {
    if (failed)
      failed_.insert(system);
    else
      failed_.erase(system);
  });
}

void FlightPlayer::control(const FlightCommand& command, Simulation& simulation) {
  switch (command.kind) {
    case FlightCommand::Kind::Play: play(true); break;
    case FlightCommand::Kind::Pause: play(false); break;
    case FlightCommand::Kind::Seek: seek(command.time, simulation); break;
  }
}

FlightAnswer FlightPlayer::answer() const {
  return {true, name_, recording_.start(), recording_.end(), time_, playing_, recording_.variables(), recording_.systems()};
}
