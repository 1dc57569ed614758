/*
 * Checks a sweep's settings, then each round turns the added-up time into a there-and-back value
 * for one variable.
 */
#include "host/workbench/variable_sweep.h"

#include <cmath>

#include "host/workbench/workbench_error.h"

void VariableSweep::start(const Settings& settings) {
  if (!std::isfinite(settings.from) || !std::isfinite(settings.to))
    throw WorkbenchError(WorkbenchError::Kind::BadValue, "a sweep runs between finite values");
  // Written as a negated range, so a NaN period is refused too.
  if (!(settings.seconds > 0 && settings.seconds <= 3600))
    throw WorkbenchError(WorkbenchError::Kind::BadValue, "a sweep takes more than 0 and at most 3600 seconds");
  settings_ = settings;
  elapsed_ = 0;
}

void VariableSweep::run_round(double step, Simulation& simulation) {
  if (!settings_) return;
  const Settings& s = *settings_;
  elapsed_ += step;
  const double phase = std::fmod(elapsed_, s.seconds) / s.seconds;
  // From 0 to 10 over 6 seconds: 1.5 s gives phase 0.25, share 0.5, value 5; 4.5 s gives phase
  // 0.75 and 5 again, coming back.
  const double share = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
  simulation.set(s.id, s.from + (s.to - s.from) * share);
}
