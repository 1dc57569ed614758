#pragma once
// Gauges and panels driven the way the painter tests and the panel benchmark
// drive them: the variables that carry each gauge across its scale, swept end
// to end, or random steps of variable changes, clicks, failures and repairs.
#include <cstdint>
#include <iosfwd>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "host/run/panel.h"

struct VariableRange {
  std::uint32_t variable;
  double low, high;
};

struct DrivenGauge {
  const char* deliverable;
  std::vector<VariableRange> variables;  // the raw values that carry it across its scale
};

// As GoogleTest shows a case's parameter: its deliverable.
void PrintTo(const DrivenGauge& gauge, std::ostream* out);

// Every gauge, by its deliverable.
const std::vector<DrivenGauge>& driven_gauges();
// Every gauge's variables, for a panel of them all.
std::vector<VariableRange> every_driven_variable();
// The systems the gauges' failure lists name.
std::span<const std::uint32_t> failure_systems();

// Sets every variable to where a sweep from its low end to its high end and
// back, kSweepRounds rounds each way, stands at the round.
inline constexpr int kSweepRounds = 120;
void sweep(Simulation& simulation, std::span<const VariableRange> variables, long round);

// Random steps, from a seed: a click at a point of the picture, a system failed
// or repaired, nothing, or variables set at random in their ranges; then, but
// after nothing, a few rounds. Drives a Host or a Panel alike.
class RandomSteps {
 public:
  // One step in `nothing_in` does nothing.
  RandomSteps(unsigned seed, std::vector<VariableRange> variables, int nothing_in)
      : random_(seed), variables_(std::move(variables)), nothing_in_(nothing_in) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Takes a step on a gauge or panel whose picture is width x height; says what it did ("nothing" for nothing).
  template <typename Driven>
  std::string step(Driven& driven, int width, int height, int most_variables, int most_rounds);

 private:
  std::mt19937 random_;
  std::vector<VariableRange> variables_;
  int nothing_in_;
  std::vector<std::uint32_t> failed_;
};

template <typename Driven>
std::string RandomSteps::step(Driven& driven, int width, int height, int most_variables, int most_rounds) {
  std::string step;
  switch (pick(nothing_in_)) {
    case 0: {
      const int x = pick(width), y = pick(height);
      driven.click(x, y);
      step = "click " + std::to_string(x) + " " + std::to_string(y);
      break;
    }
    case 1: {
      const std::span<const std::uint32_t> systems = failure_systems();
      const std::uint32_t system = systems[std::size_t(pick(int(systems.size())))];
      if (std::erase(failed_, system) == 1) {
        driven.repair_system(system);
        step = "repair " + std::to_string(system);
      } else {
        failed_.push_back(system);
        driven.fail_system(system);
        step = "fail " + std::to_string(system);
      }
      break;
    }
    case 2: return "nothing";
    default:
      step = "set";
      for (int n = 1 + pick(most_variables); n > 0; --n) {
        const VariableRange& range = variables_[std::size_t(pick(int(variables_.size())))];
        driven.simulation().set(range.variable, std::uniform_real_distribution<double>(range.low, range.high)(random_));
        step += " " + std::to_string(range.variable);
      }
      break;
  }
  driven.run_rounds(1 + pick(most_rounds));
  return step;
}
