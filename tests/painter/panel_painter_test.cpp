// The default panel painted again and again, by regions, shows what a whole
// redraw of the same state shows, over a long random run of variable changes,
// clicks in panel pixels, failures and repairs, at its own size and drawn larger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/draw/panel_painter.h"
#include "host/draw/panel_renderer.h"
#include "host/run/panel_snapshot.h"
#include "tests/painter/picture_checks.h"
#include "tests/panel/panel_files.h"
#include "tests/support/gauge_drive.h"

namespace {

class PaintedPanel : public testing::TestWithParam<double> {};

TEST_P(PaintedPanel, EveryPaintOfTheDefaultPanelEqualsAWholeRedrawAndChangesOnlyInItsBoxes) {
  const double scale = GetParam();
  Panel panel(default_panel());
  panel.run_rounds(1);
  PanelPainter painter(panel, scale);
  std::vector<PixelBox> boxes = painter.paint();
  const RgbaImage& picture = painter.picture();
  const int width = int(std::lround(panel.layout().width * scale)), height = int(std::lround(panel.layout().height * scale));
  ASSERT_EQ(boxes, (std::vector<PixelBox>{{0, 0, width, height}}));

  RandomSteps steps(1214, every_driven_variable(), 8);
  int redrawn = 0;
  for (int paint = 0; paint < 60; ++paint) {
    const std::string step = steps.step(panel, panel.layout().width, panel.layout().height, 3, 2);
    const RgbaImage before = picture;
    boxes = painter.paint();
    SCOPED_TRACE("paint " + std::to_string(paint) + ", " + step);
    ASSERT_EQ(paint_faults(before, picture, boxes, render_panel(panel, scale)), "");
    if (step == "nothing") {
      EXPECT_TRUE(boxes.empty());
    }
    if (!boxes.empty()) ++redrawn;
  }
  EXPECT_GT(redrawn, 10);
}

// Named by the scale's digits: 1, 1_5, 2, 3.
std::string scale_name(const testing::TestParamInfo<double>& scale) {
  std::string name = testing::PrintToString(scale.param);
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintedPanel, testing::Values(1.0, 1.5, 2.0, 3.0), scale_name);

// A painter bound to a snapshot brought up to the panel round by round paints
// what a painter of the live panel paints; a snapshot still paints once the
// panel, and its modules, are gone.
TEST(PanelPainter, PaintsFromASnapshotWhatThePanelShowed) {
  auto panel = std::make_unique<Panel>(default_panel());
  panel->run_rounds(1);
  PanelSnapshot shown(*panel);
  PanelPainter live(*panel), copied(shown);
  RandomSteps steps(77, every_driven_variable(), 8);
  for (int paint = 0; paint < 30; ++paint) {
    const std::string step = steps.step(*panel, panel->layout().width, panel->layout().height, 3, 2);
    SCOPED_TRACE("paint " + std::to_string(paint) + ", " + step);
    shown.show(PanelSnapshot(*panel));
    EXPECT_EQ(copied.paint(), live.paint());
    ASSERT_EQ(copied.picture().pixels, live.picture().pixels);
  }
  const PanelSnapshot last(*panel);
  panel.reset();
  PanelPainter after(last);
  after.paint();
  EXPECT_EQ(after.picture().pixels, live.picture().pixels);
}

TEST(PanelPainter, KeepsEveryGaugesLayersAndThePanelsPicture) {
  Panel panel(default_panel());
  PanelPainter painter(panel);
  painter.paint();
  std::size_t gauges = 0;
  for (const Panel::Gauge& gauge : panel.gauges()) {
    GaugePainter alone(*gauge.host);
    alone.paint();
    gauges += alone.kept_bytes();
  }
  // Each gauge's layers, its scaled copy, and the panel twice.
  EXPECT_GE(painter.kept_bytes(), gauges + std::size_t(850 * 400 * 4 * 2));
}

}  // namespace
