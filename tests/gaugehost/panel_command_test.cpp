// gaugehost panel draws the panel as the live painter does, at its own size or
// at the scale asked for: the PNG is the picture PanelPainter paints at that
// scale for the same steps, pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/draw/panel_painter.h"
#include "tests/panel/panel_files.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr std::uint32_t kEprVariable = 208;
constexpr double kEprRaw = 7000;

// The spoilers at their own size beside the EPR gauge drawn larger than its own.
std::string two_gauge_panel() {
  static const std::string path = write_panel_file(
      "two_gauges.json", panel_json(330, 170,
                                    gauge_entry(SPOILERS_MODULE_PATH, "vq4.spoilers", 0, 0) + ", " +
                                        gauge_entry(EPR_MODULE_PATH, "Epr", 150, 5, 160, 160),
                                    {.name = "two"}));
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
