#pragma once
// The presses pages hold on regions that repeat: each page holds its own, so
// one display's release lets go of nothing of another's. At most kMostHolds
// pages hold at once, the oldest hold let go for a new one.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/workbench/hold_repeater.h"

class PageHolds {
 public:
  using Clock = HoldRepeater::Clock;
  using Held = HoldRepeater::Held;

  // The page holds the region it pressed, until it lets go; the hold let go
  // for it, if there was no room, to be released where it was held.
  std::optional<Held> press(const std::string& page, const Held& held, Clock::time_point now);
  // The page lets go: where it held and the repeats its hold acted; nothing when it held none.
  struct Ended {
    Held held;
    int repeats = 0;
  };
  std::optional<Ended> release(const std::string& page);
  // The repeats due by `now` of each hold not yet taken, each taken once; the
  // holds longer than kLongestHold end, to be released where they were held.
  struct Due {
    std::vector<std::pair<Held, int>> repeats;
    std::vector<Held> ended;
  };
  Due take_due(Clock::time_point now);
  // Every hold let go, as when the panel is built again.
  std::vector<Held> release_all();

 private:
  std::map<std::string, HoldRepeater> holds_;  // by page
};
