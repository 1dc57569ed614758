// Gauges of a panel share one simulation: what one sends, every one sees.
#include <gtest/gtest.h>

#include "host/run/panel.h"
#include "tests/panel/panel_files.h"

namespace {

TEST(PanelSimulation, ASecondSpoilerIndicatorFollowsTheSpoilersTheFirstOneSteps) {
  const std::string gauges = gauge_entry(SPOILERS_MODULE_PATH, "vq4.spoilers", 0, 0) + ", " +
                             gauge_entry(module_copy(SPOILERS_MODULE_PATH, "second_spoilers.gau"), "vq4.spoilers", 100, 0);
  Panel panel(read_panel_file(write_panel_file("two_spoilers.json", panel_json(200, 100, gauges))));
  panel.run_rounds(1);
  const auto needle = [&](int gauge) { return panel.gauges().at(std::size_t(gauge)).host->elements().at(1).value; };
  EXPECT_EQ(needle(1), 0);

  // The right half of the first indicator steps the spoilers up by a quarter.
  const Panel::Click click = panel.press(66, 40);
  EXPECT_EQ(click.gauge, 0);
  EXPECT_EQ(click.result.action, ClickResult::Action::Handler);
  ASSERT_EQ(panel.simulation().received().size(), 1u);
  EXPECT_EQ(panel.simulation().received()[0].id, 0x100FAu);
  panel.run_rounds(30);
  EXPECT_EQ(needle(0), 4096);
  EXPECT_EQ(needle(1), 4096);

  for (const Panel::Gauge& gauge : panel.gauges()) EXPECT_TRUE(gauge.host->violations().empty());
}

// What a long run keeps stays flat: a hook sees every round, a hold's included,
// and the simulation keeps only the latest key events.
TEST(PanelSimulation, EveryRoundIsSeenAndOnlyTheLatestKeyEventsAreKept) {
  Panel panel(read_panel_file(write_panel_file(
      "one_spoiler.json", panel_json(100, 100, gauge_entry(SPOILERS_MODULE_PATH, "vq4.spoilers", 0, 0)))));
  int rounds = 0;
  panel.after_each_round([&] { ++rounds; });
  panel.run_rounds(3);
  panel.hold(66, 40, 2.0);  // 36 rounds at 18 a second
  EXPECT_EQ(rounds, 3 + 36);

  for (std::uint32_t i = 0; i < Simulation::kKeptEvents + 10; ++i) panel.simulation().receive({0x12345, i});
  ASSERT_EQ(panel.simulation().received().size(), Simulation::kKeptEvents);
  EXPECT_EQ(panel.simulation().received().back().value, Simulation::kKeptEvents + 9);
}

}  // namespace
