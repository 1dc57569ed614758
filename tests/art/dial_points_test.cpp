// The needles aim at dial points: each must land on the printed mark (or, on
// the spoiler dial, the label) it names, in the dial bitmap's own pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/art/bmp_reader.h"

namespace {

struct DialPoint {
  int x;
  int y;
};

struct DialPoints {
  std::string name;
  std::string art_set;
  DialPoint centre;  // the pivot of the needle aiming at the points, in dial pixels
  std::vector<DialPoint> points;
};

const std::vector<DialPoints> kDialPoints = {
    {"spoiler_labels", "spoilers", {44, 42}, {{26, 15}, {58, 12}, {76, 36}, {65, 65}, {22, 68}}},
    // Main scale 0, 600, 1200, and the 1000 mark under the auxiliary point.
    {"egt_main_scale", "egt", {142, 141}, {{237, 221}, {16, 146}, {231, 56}, {142, 21}}},
    {"egt_units_scale", "egt", {218, 141}, {{218, 98}, {218, 184}, {217, 98}}},
    {"epr_scale", "epr", {151, 151}, {{155, 31}, {226, 247}, {40, 113}}},
    {"oil_pressure_scale", "oil_pressure", {125, 124}, {{44, 191}, {79, 31}, {206, 191}}},
    // Marks 10 to 120; 0 and 2000 are not marked on the dial.
    {"fuel_flow_scale",
     "fuel_flow",
     {151, 151},
     {{98, 259}, {59, 223}, {34, 173}, {35, 116}, {67, 72}, {111, 39}, {165, 33}, {219, 53}, {255, 94},
      {270, 151}, {256, 203}, {224, 247}}},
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
  for (const DialPoint& p : GetParam().points)
    EXPECT_TRUE(light_pixel_near(dial.pixels, p.x, p.y, 2.0)) << "(" << p.x << ", " << p.y << ")";
}

TEST_P(DialPointsOf, IsTheOuterEndOfItsMark) {
  // Just beyond the point, away from the dial centre, nothing is printed.
  const ReadBmp dial = art_bitmap(GetParam().art_set, 4096);
  const double cx = GetParam().centre.x + 0.5, cy = GetParam().centre.y + 0.5;
  for (const DialPoint& p : GetParam().points) {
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
  int centre_x, centre_y;
  double radius;  // a little inside the marks' outer ends
  std::vector<double> clock_degrees;
};

const std::vector<MarkDirections> kMarkDirections = {
    {"epr", 151, 151, 112, {2, 37, 72, 107, 142, 178, 214, 252, 289, 325.6}},
    {"oil_pressure", 125, 124, 98, {230, 282, 333, 26, 78, 130}},
    {"egt", 218, 141, 40, {0, 36, 72, 108, 144, 180, 216, 252, 288, 324}},
};

void PrintTo(const MarkDirections& marks, std::ostream* os) { *os << marks.art_set; }

class MajorMarks : public testing::TestWithParam<MarkDirections> {};

TEST_P(MajorMarks, StandAtTheirDirections) {
  const MarkDirections& m = GetParam();
  const ReadBmp dial = art_bitmap(m.art_set, 4096);
  for (const double degrees : m.clock_degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const int x = int(std::floor(m.centre_x + 0.5 + m.radius * std::sin(a)));
    const int y = int(std::floor(m.centre_y + 0.5 - m.radius * std::cos(a)));
    EXPECT_TRUE(light_pixel_near(dial.pixels, x, y, 1.5)) << degrees << " degrees";
  }
}

INSTANTIATE_TEST_SUITE_P(Artwork, MajorMarks, testing::ValuesIn(kMarkDirections),
                         [](const auto& param_info) { return param_info.param.art_set; });

}  // namespace
