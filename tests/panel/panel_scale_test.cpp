// A panel drawn at a scale: its picture is its size times the scale, rounded;
// neighbouring gauges' boxes meet without a gap; a scale that is no number, not
// above 0, above 4, or that makes the picture larger than a panel file may ask
// for is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "host/draw/panel_painter.h"
#include "host/draw/panel_scale.h"
#include "host/inspect/record_limits.h"
#include "tests/panel/panel_files.h"
#include "tests/support/expect_error.h"

namespace {

// Two spoilers gauges side by side, the second's left edge on the first's right.
PanelLayout side_by_side() {
  return read_panel_file(write_panel_file(
      "side_by_side.json",
      panel_json(221, 111,
                 gauge_entry(SPOILERS_MODULE_PATH, "vq4.spoilers", 3, 1, 109, 107) + ", " +
                     gauge_entry(module_copy(SPOILERS_MODULE_PATH, "second_spoilers.gau"), "vq4.spoilers", 112, 1, 109, 107))));
}

TEST(PanelScale, ThePictureIsThePanelTimesTheScaleAndNeighbouringBoxesMeet) {
  Panel panel(side_by_side());
  for (const double scale : {1.0, 1.5, 2.0, 2.5, 3.0, 0.5}) {
    SCOPED_TRACE(scale);
    PanelPainter painter(panel, scale);
    const int width = int(std::lround(221 * scale)), height = int(std::lround(111 * scale));
    EXPECT_EQ(painter.paint(), (std::vector<PixelBox>{{0, 0, width, height}}));
    EXPECT_EQ(painter.picture().width, width);
    EXPECT_EQ(painter.picture().height, height);
    const PixelBox left = scaled_placement(panel.gauges()[0].layout, scale);
    const PixelBox right = scaled_placement(panel.gauges()[1].layout, scale);
    EXPECT_EQ(left.x + left.width, right.x);
    EXPECT_EQ(right.x + right.width, width) << "the right gauge reaches the panel's right edge";
    EXPECT_EQ(left.x, std::lround(3 * scale));
  }
}

struct BadScale {
  const char* what;
  double scale;
  const char* says;
};

TEST(PanelScale, AScaleOutOfBoundsIsRefusedWithItsReason) {
  Panel panel(side_by_side());
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const BadScale cases[] = {
      {"no number", nan, "finite"},
      {"infinite", inf, "finite"},
      {"infinitely small", -inf, "finite"},
      {"below 0", -1, "above 0 and at most 4"},
      {"0", 0, "above 0 and at most 4"},
      {"just above 4", 4.001, "above 0 and at most 4"},
      {"far above 4", 1e300, "above 0 and at most 4"},
      {"leaving no pixels", 1e-3, "none at all"},
  };
  for (const BadScale& c : cases) {
    SCOPED_TRACE(c.what);
    expect_error<std::invalid_argument>([&] { PanelPainter painter(panel, c.scale); }, c.says,
                                        "drawn at scale " + std::to_string(c.scale));
  }
  EXPECT_NO_THROW((PanelPainter{panel, kMaxPanelScale}));
}

TEST(PanelScale, APictureLargerThanAPanelFileMayAskForIsRefused) {
  // 2048 x 2048 at 2 is the most pixels a panel may have; 2049 wide, one row more than that.
  PanelLayout layout = side_by_side();
  layout.width = 2048;
  layout.height = 2048;
  EXPECT_NO_THROW(check_panel_scale(layout, 2.0));
  layout.width = 2049;
  expect_error<std::invalid_argument>([&] { check_panel_scale(layout, 2.0); }, "4098 x 4096 pixels, more than 16777216",
                                      "a picture of more than " + std::to_string(kMaxPanelPixels) +
                                          " pixels was let through");
  Panel large(read_panel_file(write_panel_file("large.json", panel_json(2100, 2100, gauge_entry(SPOILERS_MODULE_PATH, "vq4.spoilers", 0, 0)))));
  EXPECT_THROW((PanelPainter{large, 2.0}), std::invalid_argument);
}

}  // namespace
