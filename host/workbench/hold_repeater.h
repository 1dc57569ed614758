#pragma once
// A press held on a region that repeats while held: the repeats come due on
// the host's own schedule (mouse_repeat_times) as the press is held, and a
// press the page never releases ends after kLongestHold. Each page holds its
// own: at most kMostHolds pages at once, the oldest hold let go for another.
#include <chrono>
#include <cstddef>
#include <optional>

// How long a press is held at most when the page never releases it.
inline constexpr double kLongestHold = 30.0;
inline constexpr std::size_t kMostHolds = 16;

class HoldRepeater {
 public:
  using Clock = std::chrono::steady_clock;
  struct Held {
    int gauge = -1;
    int x = 0, y = 0;  // panel pixels
  };

  void press(const Held& held, Clock::time_point now);
  // Ends the hold; the repeats it acted.
  int release();
  const std::optional<Held>& held() const { return held_; }
  Clock::time_point pressed() const { return pressed_; }
  bool overdue(Clock::time_point now) const;
  // The repeats due by `now` and not yet taken; each is taken once.
  int take_due(Clock::time_point now);

 private:
  std::optional<Held> held_;
  Clock::time_point pressed_;
  int taken_ = 0;
};
