// Mouse events on a panel go to the gauge under the point, in its own pixels,
// scaled back when the gauge is scaled; press, release and hold keep the
// mouse model of a single gauge.
#include <gtest/gtest.h>

#include "host/run/panel.h"
#include "tests/panel/panel_files.h"

namespace {

// A spoiler indicator (88 x 86) as it is at (10, 20), one twice as large at
// (200, 0), and the altitude selector (75 x 38) twice as large at (0, 200).
class PanelMouse : public testing::Test {
 protected:
  PanelMouse()
      : panel(read_panel_file(write_panel_file(
            "mouse.json",
            panel_json(400, 300,
                       gauge_entry(SPOILERS_MODULE_PATH, "vq4.spoilers", 10, 20) + ", " +
                           gauge_entry(module_copy(SPOILERS_MODULE_PATH, "second_spoilers.gau"), "vq4.spoilers", 200, 0,
                                       176, 172) + ", " +
                           gauge_entry(ALTITUDE_SELECTOR_MODULE_PATH, "MOLT4 AltSelector by RIGO", 0, 200, 150, 76))))) {
    panel.run_rounds(1);
  }

  double selected_altitude() { return panel.simulation().get(kSelectedAltitudeVariable); }

  Panel panel;
};

TEST_F(PanelMouse, GaugesKeepTheirOwnSizeUnlessGivenOne) {
  ASSERT_EQ(panel.gauges().size(), 3u);
  EXPECT_EQ(panel.gauges()[0].own_width, 88);
  EXPECT_EQ(panel.gauges()[0].own_height, 86);
  EXPECT_EQ(panel.gauges()[0].layout.width, 88);
  EXPECT_EQ(panel.gauges()[0].layout.height, 86);
  EXPECT_EQ(panel.gauges()[2].own_width, 75);
  EXPECT_EQ(panel.gauges()[2].own_height, 38);
}

TEST_F(PanelMouse, APressLandsInTheRegionUnderThePointInTheGaugesOwnPixels) {
  using A = ClickResult::Action;
  struct Case {
    int x, y;
    int gauge, gauge_x, gauge_y;
    A action;
    int region;
  };
  const Case cases[] = {
      // the unscaled indicator: halves 0..42 and 44..86 of its own columns
      {10, 20, 0, 0, 0, A::Handler, 1},     {52, 60, 0, 42, 40, A::Handler, 1},  {53, 60, 0, 43, 40, A::Nothing, -1},
      {54, 60, 0, 44, 40, A::Handler, 2},   {97, 105, 0, 87, 85, A::Nothing, -1},
      // the indicator twice as large: two panel pixels to one of its own
      {200, 0, 1, 0, 0, A::Handler, 1},     {285, 50, 1, 42, 25, A::Handler, 1}, {286, 50, 1, 43, 25, A::Nothing, -1},
      {287, 50, 1, 43, 25, A::Nothing, -1}, {288, 50, 1, 44, 25, A::Handler, 2}, {375, 171, 1, 87, 85, A::Nothing, -1},
      // the altitude selector twice as large: its areas at own columns 48..55 and 66..73, rows 22..31
      {96, 244, 2, 48, 22, A::KeyEvent, 2}, {95, 244, 2, 47, 22, A::Nothing, -1}, {147, 263, 2, 73, 31, A::KeyEvent, 3},
      {148, 263, 2, 74, 31, A::Nothing, -1},
      // off every gauge
      {5, 5, -1, 0, 0, A::NotRegistered, -1}, {98, 20, -1, 0, 0, A::NotRegistered, -1},
      {376, 0, -1, 0, 0, A::NotRegistered, -1}, {150, 200, -1, 0, 0, A::NotRegistered, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("press at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    const Panel::Click click = panel.press(c.x, c.y);
    EXPECT_EQ(click.gauge, c.gauge);
    if (c.gauge >= 0) {
      EXPECT_EQ(click.gauge_x, c.gauge_x);
      EXPECT_EQ(click.gauge_y, c.gauge_y);
    }
    EXPECT_EQ(click.result.action, c.action);
    EXPECT_EQ(click.result.region, c.region);
  }
}

TEST_F(PanelMouse, AReleaseDoesNothingOnEitherKindOfRegion) {
  panel.simulation().set(kSelectedAltitudeVariable, 12500);
  for (const auto& [x, y] : {std::pair{70, 60}, std::pair{300, 50}, std::pair{140, 254}, std::pair{100, 254}}) {
    const Panel::Click click = panel.release(x, y);
    EXPECT_GE(click.gauge, 0);
    EXPECT_EQ(click.result.action, ClickResult::Action::Nothing);
  }
  EXPECT_TRUE(panel.simulation().received().empty());
  EXPECT_EQ(selected_altitude(), 12500);
}

TEST_F(PanelMouse, HoldingTheAltitudeSelectorsRightAreaRaisesTheReadoutByMoreThanOneStep) {
  panel.simulation().set(kSelectedAltitudeVariable, 12500);
  const int updates_before = panel.gauges()[0].host->updates();
  const Panel::Hold hold = panel.hold(140, 254, 1.0);
  EXPECT_EQ(hold.gauge, 2);
  EXPECT_EQ(hold.result.press.action, ClickResult::Action::KeyEvent);
  EXPECT_EQ(hold.result.repeats.size(), 5u) << "at 0.5, 0.625, 0.75, 0.875 and 1 s";
  EXPECT_EQ(selected_altitude(), 13100);
  // The panel ran at its cadence through the hold, so the readout shows the new value.
  EXPECT_EQ(panel.gauges()[0].host->updates() - updates_before, 18);
  EXPECT_EQ(panel.gauges()[2].host->elements().at(2).text, "13100") << "the readout";
}

TEST_F(PanelMouse, HoldingASpoilerHalfStepsOnce) {
  const Panel::Hold hold = panel.hold(300, 50, 2.0);
  EXPECT_EQ(hold.gauge, 1);
  EXPECT_EQ(hold.result.press.action, ClickResult::Action::Handler);
  EXPECT_TRUE(hold.result.repeats.empty());
  ASSERT_EQ(panel.simulation().received().size(), 1u);
  EXPECT_EQ(panel.simulation().received()[0].value, 4096u);
}

}  // namespace
