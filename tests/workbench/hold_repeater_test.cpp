// A held press repeats on the host's own schedule: as many repeats are due by
// any moment of the hold as a hold of that length makes in the panel's run.
#include <gtest/gtest.h>

#include "host/run/host.h"
#include "host/workbench/hold_repeater.h"

namespace {

using std::chrono::duration_cast;

TEST(HoldRepeater, RepeatsFallDueAsTheHostsScheduleSays) {
  const HoldRepeater::Clock::time_point pressed{};
  const auto at = [&](double seconds) {
    return pressed + duration_cast<HoldRepeater::Clock::duration>(std::chrono::duration<double>(seconds));
  };
  HoldRepeater repeater;
  repeater.press({0, 10, 20}, pressed);
  int taken = 0;
  for (const double seconds : {0.0, 0.49, 0.5, 0.55, 0.625, 1.0, 3.2, 29.9}) {
    SCOPED_TRACE(seconds);
    taken += repeater.take_due(at(seconds));
    EXPECT_EQ(taken, int(mouse_repeat_times(seconds).size()));
    EXPECT_EQ(repeater.take_due(at(seconds)), 0) << "each repeat is taken once";
    EXPECT_FALSE(repeater.overdue(at(seconds)));
  }
  EXPECT_TRUE(repeater.overdue(at(kLongestHold + 0.1)));
  EXPECT_EQ(repeater.release(), taken);
  EXPECT_FALSE(repeater.held());
  EXPECT_EQ(repeater.take_due(at(40)), 0) << "released: nothing more";
}

}  // namespace
