/*
 * Holds one table of gauges with the raw ranges that drive them and flattens it for a panel of
 * them all. sweep turns a round number into a position within such ranges and writes it to the
 * simulation.
 */
#include "tests/support/gauge_drive.h"

#include <ostream>

const std::vector<DrivenGauge>& driven_gauges() {
  static const std::vector<DrivenGauge> gauges = {
      {"vq4.spoilers", {{325, 0, 16384}, {327, 0, 16384}}},
      {"OWK_QL6.egt.3", {{214, 0, 30000}}},
      {"OWK_QL6.egt.4", {{249, 0, 30000}}},
      {"EPR", {{208, 0, 14000}}},
      {"OWK_JV3.oil_press2", {{183, 0, 8000}}},
      {"TRAQ_DD_FF_LEFT", {{138, 0, 22000}}},
      {"XJ_tavolern.Adi", {{78, -40, 40}, {80, -180, 180}}},
      {"PEX3.AltSelector", {{109, 0, 40000}, {74, 0, 40000}}},
  };
  return gauges;
}

std::vector<VariableRange> every_driven_variable() {
  std::vector<VariableRange> all;
  for (const DrivenGauge& gauge : driven_gauges()) all.insert(all.end(), gauge.variables.begin(), gauge.variables.end());
  return all;
}

std::span<const std::uint32_t> failure_systems() {
  static const std::uint32_t systems[] = {1, 2, 8, 10};
  return systems;
}

void sweep(Simulation& simulation, std::span<const VariableRange> variables, long round) {
  // A triangle wave of 240 rounds: round 180 gives phase 1.5 and along 0.5, so a range of -40 to
  // 40 stands at 0. The round must not be negative, or the value falls below low.
  const double phase = double(round % (2 * kSweepRounds)) / kSweepRounds;
  const double along = phase <= 1 ? phase : 2 - phase;
  for (const VariableRange& v : variables) simulation.set(v.variable, v.low + (v.high - v.low) * along);
}

void PrintTo(const DrivenGauge& gauge, std::ostream* out) { *out << gauge.deliverable; }
