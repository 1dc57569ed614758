// The default panel painted frame after frame, by regions, shows what a whole
// redraw of the same state shows, over a long random run of variable changes,
// clicks in panel pixels, failures and repairs.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "host/draw/panel_painter.h"
#include "host/draw/panel_renderer.h"
#include "tests/painter/picture_checks.h"
#include "tests/support/module_forms.h"

namespace {

// The default panel over this build's native modules.
PanelLayout default_panel() {
  PanelLayout layout = read_panel_file(DEFAULT_PANEL_FILE);
  for (PanelGaugeLayout& gauge : layout.gauges)
    gauge.module = module_form("native").path(std::filesystem::path(gauge.module).stem().string());
  return layout;
}

struct Range {
  std::uint32_t variable;
  double low, high;
};

const Range kVariables[] = {{325, 0, 16384}, {327, 0, 16384}, {214, 0, 30000}, {249, 0, 30000}, {208, 0, 14000},
                            {183, 0, 8000},  {138, 0, 22000}, {78, -40, 40},    {80, -180, 180},  {109, 0, 40000},
                            {74, 0, 40000}};
const std::uint32_t kSystems[] = {1, 2, 8, 10};

TEST(PanelPainter, EveryFrameOfTheDefaultPanelEqualsAWholeRedrawAndChangesOnlyInItsBoxes) {
  Panel panel(default_panel());
  panel.advance(1);
  PanelPainter painter(panel);
  std::vector<PixelBox> boxes = painter.paint();
  const RgbaImage& picture = painter.picture();
  ASSERT_EQ(boxes, (std::vector<PixelBox>{{0, 0, panel.layout().width, panel.layout().height}}));

  std::mt19937 random(1214);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::set<std::uint32_t> failed;
  int redrawn = 0;
  for (int frame = 0; frame < 60; ++frame) {
    std::string step;
    switch (pick(8)) {
      case 0: {
        const int x = pick(picture.width), y = pick(picture.height);
        panel.click(x, y);
        step = "click " + std::to_string(x) + " " + std::to_string(y);
        break;
      }
      case 1: {
        const std::uint32_t system = kSystems[pick(4)];
        if (failed.erase(system) == 1) {
          panel.repair_system(system);
          step = "repair " + std::to_string(system);
        } else {
          failed.insert(system);
          panel.fail_system(system);
          step = "fail " + std::to_string(system);
        }
        break;
      }
      case 2: step = "nothing"; break;
      default:
        for (int n = 1 + pick(3); n > 0; --n) {
          const Range& range = kVariables[pick(int(std::size(kVariables)))];
          panel.simulation().set(range.variable, std::uniform_real_distribution<double>(range.low, range.high)(random));
        }
        step = "set";
        break;
    }
    if (step != "nothing") panel.advance(1 + pick(2));
    const RgbaImage before = picture;
    boxes = painter.paint();
    SCOPED_TRACE("frame " + std::to_string(frame) + ", " + step);
    ASSERT_EQ(frame_faults(before, picture, boxes, render_panel(panel)), "");
    if (step == "nothing") {
      EXPECT_TRUE(boxes.empty());
    }
    if (!boxes.empty()) ++redrawn;
  }
  EXPECT_GT(redrawn, 10);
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
