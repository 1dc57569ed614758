// The needles aim at dial points: each must land on the printed mark (or, on
// the spoiler dial, the label) it names, in the dial bitmap's own pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "gauges/egt/egt_dial.h"
#include "gauges/epr/epr_dial.h"
#include "gauges/fuel_flow/fuel_flow_dial.h"
#include "gauges/oil_pressure/oil_pressure_dial.h"
#include "gauges/spoilers/spoiler_dial.h"
#include "tests/art/bmp_reader.h"

namespace {

struct DialPoints {
  std::string name;
  std::string art_set;
  PixelPoint centre;  // the pivot of the needle aiming at the points, in dial pixels
  std::vector<PixelPoint> points;
};

const std::vector<DialPoints> kDialPoints = {
    {"spoiler_labels",
     "spoilers",
     spoiler_dial::kNeedlePlacement,
     {spoiler_dial::kIn, spoiler_dial::kAt25, spoiler_dial::kAt50, spoiler_dial::kAt75, spoiler_dial::kFull}},
    // Main scale 0, 600, 1200, and the 1000 mark under the auxiliary point.
    {"egt_main_scale",
     "egt",
     egt_dial::kMainNeedlePlacement,
     {egt_dial::kMainAt0, egt_dial::kMainAt600, egt_dial::kMainAt1200, egt_dial::kMainAt1000}},
    {"egt_units_scale",
     "egt",
     egt_dial::kUnitsNeedlePlacement,
     {egt_dial::kUnitsAt0, egt_dial::kUnitsAt50, egt_dial::kUnitsAt100}},
    {"epr_scale", "epr", epr_dial::kNeedlePlacement, {epr_dial::kAt0, epr_dial::kAt400, epr_dial::kAt800}},
    {"oil_pressure_scale",
     "oil_pressure",
     oil_pressure_dial::kNeedlePlacement,
     {oil_pressure_dial::kAt0, oil_pressure_dial::kAt20, oil_pressure_dial::kAt50}},
    // Marks 10 to 120; 0 and 2000 are not marked on the dial.
    {"fuel_flow_scale",
     "fuel_flow",
     fuel_flow_dial::kDialCentre,
     {std::begin(fuel_flow_dial::kNumberedMarkTips), std::end(fuel_flow_dial::kNumberedMarkTips)}},
};

bool light(Rgb p) { return p.r >= 170 && p.g >= 170 && p.b >= 170; }

bool light_pixel_near(const RgbImage& image, int cx, int cy, double within) {
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x)
      if (x >= 0 && y >= 0 && x < image.width && y < image.height && std::hypot(x - cx, y - cy) <= within &&
          light(image.at(x, y)))
        return true;
  return false;
}

void PrintTo(const DialPoints& points, std::ostream* os) { *os << points.name; }

class DialPointsOf : public testing::TestWithParam<DialPoints> {};

TEST_P(DialPointsOf, EachLiesOnALightMarkPixel) {
  const ReadBmp dial = art_bitmap(GetParam().art_set, 4096);
  for (const PixelPoint& p : GetParam().points)
    EXPECT_TRUE(light_pixel_near(dial.pixels, p.x, p.y, 2.0)) << "(" << p.x << ", " << p.y << ")";
}

TEST_P(DialPointsOf, IsTheOuterEndOfItsMark) {
  // Just beyond the point, away from the dial centre, nothing is printed.
  const ReadBmp dial = art_bitmap(GetParam().art_set, 4096);
  const double cx = GetParam().centre.x + 0.5, cy = GetParam().centre.y + 0.5;
  for (const PixelPoint& p : GetParam().points) {
    const double dx = p.x + 0.5 - cx, dy = p.y + 0.5 - cy, r = std::hypot(dx, dy);
    const int bx = int(std::floor(p.x + 0.5 + dx / r * 4)), by = int(std::floor(p.y + 0.5 + dy / r * 4));
    EXPECT_FALSE(light(dial.pixels.at(bx, by))) << "beyond (" << p.x << ", " << p.y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Artwork, DialPointsOf, testing::ValuesIn(kDialPoints),
                         [](const auto& param_info) { return param_info.param.name; });

// Major marks stand at the directions a reader expects, seen from the pivot.
struct MarkDirections {
  std::string art_set;
  PixelPoint centre;
  double radius;  // a little inside the marks' outer ends
  std::vector<double> clock_degrees;
};

const std::vector<MarkDirections> kMarkDirections = {
    {"epr", epr_dial::kNeedlePlacement, 112, {2, 37, 72, 107, 142, 178, 214, 252, 289, 325.6}},
    {"oil_pressure", oil_pressure_dial::kNeedlePlacement, 98, {230, 282, 333, 26, 78, 130}},
    {"egt", egt_dial::kUnitsNeedlePlacement, 40, {0, 36, 72, 108, 144, 180, 216, 252, 288, 324}},
};

void PrintTo(const MarkDirections& marks, std::ostream* os) { *os << marks.art_set; }

class MajorMarks : public testing::TestWithParam<MarkDirections> {};

TEST_P(MajorMarks, StandAtTheirDirections) {
  const MarkDirections& m = GetParam();
  const ReadBmp dial = art_bitmap(m.art_set, 4096);
  for (const double degrees : m.clock_degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const int x = int(std::floor(m.centre.x + 0.5 + m.radius * std::sin(a)));
    const int y = int(std::floor(m.centre.y + 0.5 - m.radius * std::cos(a)));
    EXPECT_TRUE(light_pixel_near(dial.pixels, x, y, 1.5)) << degrees << " degrees";
  }
}

INSTANTIATE_TEST_SUITE_P(Artwork, MajorMarks, testing::ValuesIn(kMarkDirections),
                         [](const auto& param_info) { return param_info.param.art_set; });

}  // namespace
