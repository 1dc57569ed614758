#pragma once
// A variable swept from one value to another and back, over and over, while
// the panel runs: a needle's whole travel watched without a hand on a slider.
#include <cstdint>
#include <optional>

#include "host/run/simulation.h"

// The period a page sweeps a variable over, there and back.
inline constexpr double kPageSweepSeconds = 6;

class VariableSweep {
 public:
  struct Settings {
    std::uint32_t id = 0;
    double from = 0, to = 0;
    double seconds = 1;  // there and back
  };

  // Throws WorkbenchError (BadValue) for ends that are not finite or a period outside (0, 3600] seconds.
  void start(const Settings& settings);
  void stop() { settings_.reset(); }
  const std::optional<Settings>& settings() const { return settings_; }
  // One round of `step` seconds: sets the variable where the sweep is now.
  void run_round(double step, Simulation& simulation);

 private:
  std::optional<Settings> settings_;
  double elapsed_ = 0;
};
