#pragma once
// A recorded flight: simulation variables and failed systems sampled over time,
// read from a CSV file, replayed into a simulation at any moment.
//
// The file: a header line, then one row per sample.
//   time,fuel_flow,138,80:roll,fail:2
//   0,0,0,0,0
//   1.5,5600,3000,12.5,1
// The header starts with `time`; each further column is a variable, by its
// name in the catalogue (simulation_catalogue.h), by id (`ID`), or by id with
// a name that only documents it (`ID:name`), or a failed system
// (`fail:SYSTEM`, 1 while the system is failed, 0 otherwise). Time is in
// seconds and rises strictly from row to row. Fields are separated by commas;
// blanks around a field and empty lines are ignored.
//
// Variables are interpolated linearly between rows; failures take the row at or
// before the time. Before the first row the first row holds, after the last row
// the last.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/run/simulation.h"

// Names the file, the line when there is one, and what is wrong.
class FlightRecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bounds on what is read, so a wrong file cannot exhaust memory.
inline constexpr std::uintmax_t kFlightRecordingMaxBytes = 64u << 20;
inline constexpr std::size_t kFlightRecordingMaxRows = 1'000'000;

struct RecordedVariable {
  std::uint32_t id = 0;
  std::string name;  // the heading's, else the catalogue's; empty when neither gives one
};

class FlightRecording {
 public:
  // Called for every recorded system on each apply: failed or repaired.
  using SystemState = std::function<void(std::uint32_t system, bool failed)>;

  double start() const { return times_.front(); }
  double end() const { return times_.back(); }
  double duration() const { return end() - start(); }
  std::size_t rows() const { return times_.size(); }
  const std::vector<RecordedVariable>& variables() const { return variables_; }
  const std::vector<std::uint32_t>& systems() const { return systems_; }

  // Sets every recorded variable as at `time`, and reports every recorded system's state.
  void apply(double time, Simulation& simulation, const SystemState& system_state) const;
  std::set<std::uint32_t> failed_systems(double time) const;

 private:
  friend FlightRecording parse_flight_recording(const std::string& text, const std::string& origin);

  // The index of the last row at or before `time`, 0 before the first.
  std::size_t row_at(double time) const;

  std::vector<RecordedVariable> variables_;
  std::vector<std::uint32_t> systems_;
  std::vector<double> times_;
  std::vector<double> values_;         // rows x variables, row by row
  std::vector<unsigned char> failed_;  // rows x systems, row by row
};

// Throws FlightRecordingError for a file that cannot be read or is malformed.
FlightRecording read_flight_recording(const std::string& path);
// The same from text; `origin` names it in errors.
FlightRecording parse_flight_recording(const std::string& text, const std::string& origin);
