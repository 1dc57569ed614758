// gaugehost panel draws the panel as the live painter does, at its own size or
// at the scale asked for: the PNG is the picture PanelPainter paints at that
// scale for the same steps, pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/draw/panel_painter.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr std::uint32_t kEprVariable = 208;
constexpr double kEprRaw = 7000;

// The spoilers at their own size beside the EPR gauge drawn larger than its own.
std::string two_gauge_panel() {
  static const std::string path = write_scratch_file(
      "two_gauges.json", std::string(R"({"name": "two", "size": [330, 170], "background": "#202428", "gauges": [
          {"module": ")") + SPOILERS_MODULE_PATH + R"(", "gauge": "vq4.spoilers", "position": [0, 0]},
          {"module": ")" + EPR_MODULE_PATH + R"(", "gauge": "Epr", "position": [150, 5], "size": [160, 160]}]})");
  return path;
}

struct Drawing {
  const char* option;  // none: the default
  double scale;
};

TEST(PanelCommand, WritesThePanelAsThePainterPaintsItAtTheScaleAskedFor) {
  const Drawing drawings[] = {{"", 1.0}, {"--scale 2", 2.0}, {"--scale 1.5", 1.5}};
  for (const Drawing& drawing : drawings) {
    SCOPED_TRACE(drawing.scale);
    const std::string picture = scratch_path("panel.png");
    const GaugehostOutcome outcome =
        run_gaugehost("panel " + two_gauge_panel() + " --step 'set " + std::to_string(kEprVariable) + "=" +
                      std::to_string(kEprRaw) + "' --step 'update 20' " + drawing.option + " -o " + picture);
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    Panel panel(read_panel_file(two_gauge_panel()));
    panel.simulation().set(kEprVariable, kEprRaw);
    panel.run_rounds(20);
    PanelPainter painter(panel, drawing.scale);
    painter.paint();
    const RgbaImage drawn = read_png(picture);
    EXPECT_EQ(drawn.width, std::lround(330 * drawing.scale));
    EXPECT_EQ(drawn.height, std::lround(170 * drawing.scale));
    EXPECT_TRUE(drawn.pixels == painter.picture().pixels) << "the picture is not the painter's";
  }
}

}  // namespace
