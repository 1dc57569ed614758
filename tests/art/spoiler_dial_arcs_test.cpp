// The spoiler dial's green and red arcs run through the dial points of IN and
// FULL, at those points' own distance from the needle's placement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "frame/bitmap_ids.h"
#include "gauges/spoilers/spoiler_dial.h"
#include "tests/art/bmp_reader.h"

namespace {

constexpr Rgb kGreenArc{40, 200, 70};
constexpr Rgb kRedArc{225, 45, 40};

// The tolerance of 20 holds for each channel by itself. The red channels of the two arc colours
// are 185 apart, so no pixel can pass as both.
bool close_to(Rgb p, Rgb colour) {
  return std::abs(p.r - colour.r) <= 20 && std::abs(p.g - colour.g) <= 20 && std::abs(p.b - colour.b) <= 20;
}

// The pixel at a clock direction and distance from the needle's placement.
Rgb pixel_at(const RgbImage& image, double clock_degrees, double radius) {
  // The half pixel moves the pivot to the middle of its pixel, and floor then picks the pixel that
  // contains the computed point. Degrees run clockwise from straight up, hence sine for x and
  // minus cosine for y, as rows count downwards: 90 degrees at radius 100 lands 100 columns to the
  // right in the same row.
  const double cx = spoiler_dial::kNeedlePlacement.x + 0.5, cy = spoiler_dial::kNeedlePlacement.y + 0.5;
  const double a = clock_degrees * std::numbers::pi / 180.0;
  return image.at(int(std::floor(cx + radius * std::sin(a))), int(std::floor(cy - radius * std::cos(a))));
}

double distance_from_placement(PixelPoint p) {
  // Both points would get the same half pixel, so it cancels out and is left out here.
  return std::hypot(p.x - spoiler_dial::kNeedlePlacement.x, p.y - spoiler_dial::kNeedlePlacement.y);
}

TEST(SpoilerDialArcs, TheInDialPointIsClearlyTheGreenArcsColour) {
  const ReadBmp dial = art_bitmap("spoilers", kBackgroundBitmap);
  const Rgb p = dial.pixels.at(spoiler_dial::kIn.x, spoiler_dial::kIn.y);
  EXPECT_TRUE(close_to(p, kGreenArc)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

struct ArcCase {
  const char* name;
  PixelPoint dial_point;
  Rgb colour;
  std::vector<double> clock_degrees;  // along the arc, clear of the labels
};

// GoogleTest finds this by argument type and prints the arc's name for a failed parameter.
void PrintTo(const ArcCase& arc, std::ostream* os) { *os << arc.name; }

class SpoilerDialArc : public testing::TestWithParam<ArcCase> {};

TEST_P(SpoilerDialArc, StandsAtItsDialPointsDistanceAndNotBeyond) {
  const ReadBmp dial = art_bitmap("spoilers", kBackgroundBitmap);
  // The radius comes from the dial point, not from a constant, so moving the point without
  // redrawing the arc makes the test fail.
  const double radius = distance_from_placement(GetParam().dial_point);
  for (const double degrees : GetParam().clock_degrees) {
    EXPECT_TRUE(close_to(pixel_at(dial.pixels, degrees, radius), GetParam().colour)) << degrees << " degrees";
    // 2.5 pixels further out the colour must be gone, which catches an arc that is too wide or
    // drawn too far out. Nothing is checked on the inner side.
    EXPECT_FALSE(close_to(pixel_at(dial.pixels, degrees, radius + 2.5), GetParam().colour))
        << degrees << " degrees, outside the arc";
  }
}

// Green is sampled at the upper left, 326 to 335 degrees, and red from just past straight down,
// 189 to 215 degrees.
INSTANTIATE_TEST_SUITE_P(Artwork, SpoilerDialArc,
                         testing::Values(ArcCase{"green", spoiler_dial::kIn, kGreenArc, {326, 330, 333, 335}},
                                         ArcCase{"red", spoiler_dial::kFull, kRedArc, {189, 195, 200, 205, 210, 215}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
