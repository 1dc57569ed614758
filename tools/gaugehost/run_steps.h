#pragma once
// The steps `gaugehost run --step` (and `panel --step`) applies in order after
// install and init: rounds of update, changes of simulation variables and clicks
// on the gauge.
#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct UpdateStep {
  int rounds = 1;  // each one update, generate and draw
};

struct SetStep {
  std::uint32_t variable = 0;
  double value = 0;
};

struct ClickStep {
  int x = 0, y = 0;
  std::uint32_t flags = 0;
};

// A left press held for a time, then released.
struct HoldStep {
  int x = 0, y = 0;
  double seconds = 0;
};

struct RunStep {
  std::string text;  // as given, for the output
  std::variant<UpdateStep, SetStep, ClickStep, HoldStep> action;
};

// The most updates the steps may run in all, and the most steps.
inline constexpr int kMaxRunUpdates = 1000000;
inline constexpr std::size_t kMaxRunSteps = 10000;

// "update [N]", "set ID=VALUE", "click X Y [FLAGS]" or "hold X Y SECONDS"; throws CLI::ValidationError.
RunStep parse_run_step(const std::string& text);
std::vector<RunStep> parse_run_steps(const std::vector<std::string>& texts);

inline constexpr const char* kRunStepHelp =
    "a step applied after install and init, in the order given (repeatable): "
    "\"update [N]\" runs N rounds of update, generate and draw (default 1; at most 1000000 in all steps); "
    "\"set ID=VALUE\" changes a simulation variable; "
    "\"click X Y [FLAGS]\" clicks at a point of the gauge (default flags 0x20000000, a left press); "
    "\"hold X Y SECONDS\" presses there and holds, a region with bit 0x00200000 repeating 0.5 s after the press, "
    "then 8 times a second";

// The options that give a command its steps: --updates N, the same as one step
// "update N", or --step, repeatable.
class StepOptions {
 public:
  StepOptions(CLI::App& command, const std::string& updates_help, const std::string& step_help);
  // The steps given; without any, one update step of --updates rounds, or of
  // default_updates when --updates was not given either. Throws CLI::ValidationError.
  std::vector<RunStep> steps(int default_updates) const;

 private:
  int updates_ = 0;
  CLI::Option* updates_option_ = nullptr;
  std::vector<std::string> texts_;
};
