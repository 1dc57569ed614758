/*
 * Turns the time a press has been held into repeats to act, counting those taken so that none is
 * handed out twice.
 */
#include "host/workbench/hold_repeater.h"

#include "host/run/host.h"

void HoldRepeater::press(const Held& held, Clock::time_point now) {
  held_ = held;
  pressed_ = now;
  taken_ = 0;
}

int HoldRepeater::release() {
  held_.reset();
  return taken_;
}

bool HoldRepeater::overdue(Clock::time_point now) const {
  return held_ && std::chrono::duration<double>(now - pressed_).count() > kLongestHold;
}

int HoldRepeater::take_due(Clock::time_point now) {
  if (!held_) return 0;
  const double seconds = std::chrono::duration<double>(now - pressed_).count();
  // With 5 repeats come up by now and 3 already taken, 2 are due.
  const int due = int(mouse_repeat_times(seconds).size()) - taken_;
  taken_ += due;
  return due;
}
