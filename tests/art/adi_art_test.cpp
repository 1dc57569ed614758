// The indicator's textures and windows: the host lays the textures behind the
// windows by these exact rows, columns and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/art/bmp_reader.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
// See-through differs from black by one step in each channel, so the tests compare these colours
// exactly and allow no tolerance.
constexpr Rgb kSeeThrough{1, 1, 1};
constexpr Rgb kSky{89, 197, 249};
constexpr Rgb kHorizon{231, 231, 231};
constexpr Rgb kGround{8, 8, 8};

// Measures from the pixel's centre, hence the added 0.5, and counts the rim as inside. With centre
// 46.5 and radius 39.5, column 7 on the middle row lies 39 away and is inside, while column 6 lies
// 40 away and is not; the disc so spans columns 7 to 85, which is 79.
bool within(double cx, double cy, double radius, int x, int y) {
  return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius;
}

TEST(AdiAttitudeTexture, HasSkyHorizonRowsAndGround) {
  const RgbImage t = art_bitmap("adi", 8192).pixels;
  for (int y = 0; y < 256; ++y) {
    const Rgb expected = y <= 129 ? kSky : y <= 131 ? kHorizon : kGround;
    // These columns keep clear of the ladder, whose widest bars take columns 116 to 136. The two
    // horizon rows are checked over the full width below, as no bar crosses them.
    for (const int x : {0, 60, 200, 255}) EXPECT_EQ(t.at(x, y), expected) << "row " << y;
  }
  for (int x = 0; x < 256; ++x) {
    EXPECT_EQ(t.at(x, 130), kHorizon);
    EXPECT_EQ(t.at(x, 131), kHorizon);
  }
}

struct LadderBar {
  int top_row;  // two rows thick
  bool long_bar;
  Rgb colour;
};

// Bars above the horizon are ground coloured on sky and come every 11 rows for each length; those
// below are horizon coloured on ground and come every 13 rows. Long and short bars alternate down
// the column.
TEST(AdiAttitudeTexture, HasItsLadderBarsCentredOnColumn126) {
  const RgbImage t = art_bitmap("adi", 8192).pixels;
  std::vector<LadderBar> bars;
  for (const int row : {119, 108, 97, 86, 75, 64}) bars.push_back({row, true, kGround});
  for (const int row : {125, 114, 103, 92, 81, 70}) bars.push_back({row, false, kGround});
  for (const int row : {136, 149, 162, 175, 188, 201}) bars.push_back({row, false, kHorizon});
  for (const int row : {143, 156, 169, 182, 195, 208}) bars.push_back({row, true, kHorizon});
  std::vector<bool> bar_row(256, false);
  for (const LadderBar& bar : bars) {
    // Both lengths are centred on column 126: 116 to 136 is 21 columns and 124 to 128 is 5.
    const int first = bar.long_bar ? 116 : 124, last = bar.long_bar ? 136 : 128;
    const Rgb field = bar.top_row < 130 ? kSky : kGround;
    for (int y = bar.top_row; y <= bar.top_row + 1; ++y) {
      bar_row[std::size_t(y)] = true;
      // Two extra columns at each end must show the field colour, which pins the exact length of
      // the bar.
      for (int x = first - 2; x <= last + 2; ++x)
        EXPECT_EQ(t.at(x, y), x >= first && x <= last ? bar.colour : field) << "(" << x << ", " << y << ")";
    }
  }
  // Between the bars the ladder's column is plain sky or ground.
  for (int y = 0; y < 256; ++y)
    if (!bar_row[std::size_t(y)] && (y < 130 || y > 131)) {
      EXPECT_EQ(t.at(126, y), y < 130 ? kSky : kGround) << "row " << y;
    }
}

TEST(AdiSphereWindow, IsASeeThroughDisc79AcrossWithTheOrangeSymbolAndBlackAround) {
  const RgbImage w = art_bitmap("adi", 8195).pixels;
  int see_through = 0;
  for (int y = 0; y < 93; ++y)
    for (int x = 0; x < 93; ++x) {
      const Rgb p = w.at(x, y);
      // Outside the disc the window must be pure black, and inside it never is. The fit with the
      // ring window counts on that, because it takes any colour but black as the sphere's share.
      if (!within(46.5, 46.5, 39.5, x, y)) {
        ASSERT_EQ(p, kBlack) << "(" << x << ", " << y << ")";
        continue;
      }
      ASSERT_NE(p, kBlack) << "(" << x << ", " << y << ")";
      if (p == kSeeThrough) {
        ++see_through;
      } else {
        EXPECT_TRUE(p.r >= 120 && p.r > p.g && p.g > p.b) << "orange at (" << x << ", " << y << ")";
      }
    }
  // The disc covers about 4900 pixels (pi times 39.5 squared), so this bound keeps the symbol from
  // hiding much of the sphere.
  EXPECT_GT(see_through, 4000);
  // The outermost see-through pixels on the middle column and row; one pixel further out, at 6 and
  // 86, must be black.
  for (const int edge : {7, 85}) {
    EXPECT_EQ(w.at(46, edge), kSeeThrough);
    EXPECT_EQ(w.at(edge, 46), kSeeThrough);
  }
  EXPECT_EQ(w.at(46, 6), kBlack);
  EXPECT_EQ(w.at(86, 46), kBlack);
  // Wing bars on rows 45 to 47 from column 20 and to column 74; the V's point at (46, 54).
  for (int y = 45; y <= 47; ++y) {
    EXPECT_NE(w.at(20, y), kSeeThrough);
    EXPECT_NE(w.at(74, y), kSeeThrough);
    EXPECT_EQ(w.at(19, y), kSeeThrough);
    EXPECT_EQ(w.at(75, y), kSeeThrough);
  }
  EXPECT_NE(w.at(46, 54), kSeeThrough);
  EXPECT_EQ(w.at(46, 56), kSeeThrough);
  EXPECT_EQ(w.at(30, 46) , (Rgb{222, 99, 0})) << "the brightest orange";
}

// The inner radius is that of the sphere window's disc, so the two meet without gap or overlap.
// The outer radius of 46.5 reaches the first and last of the 93 rows and columns.
TEST(AdiRingWindow, IsASeeThroughAnnulusTouchingEveryEdgeAndBlackElsewhere) {
  const RgbImage w = art_bitmap("adi", 12291).pixels;
  for (int y = 0; y < 93; ++y)
    for (int x = 0; x < 93; ++x) {
      const bool annulus = within(46.5, 46.5, 46.5, x, y) && !within(46.5, 46.5, 39.5, x, y);
      ASSERT_EQ(w.at(x, y), annulus ? kSeeThrough : kBlack) << "(" << x << ", " << y << ")";
    }
  for (const int edge : {0, 92}) {
    EXPECT_EQ(w.at(46, edge), kSeeThrough);
    EXPECT_EQ(w.at(edge, 46), kSeeThrough);
  }
}

TEST(AdiWindows, FitTogether) {
  const RgbImage sphere = art_bitmap("adi", 8195).pixels;
  const RgbImage ring = art_bitmap("adi", 12291).pixels;
  // Within the ring window's outline exactly one of the two windows shows its sprite.
  for (int y = 0; y < 93; ++y)
    for (int x = 0; x < 93; ++x) {
      // The sphere's side counts every pixel that is not black, so the orange symbol is included;
      // the ring's side counts see-through pixels only. A sum of 2 would be an overlap and 0
      // inside the outline a gap.
      const int shown = int(sphere.at(x, y) != kBlack) + int(ring.at(x, y) == kSeeThrough);
      EXPECT_EQ(shown, within(46.5, 46.5, 46.5, x, y) ? 1 : 0) << "(" << x << ", " << y << ")";
    }
}

// The ring has the radii of its window but is centred on pixel 127, where the window is centred on
// 46. Window row 0 therefore matches texture row 81, where the pointer's apex stands.
TEST(AdiRingTexture, IsBlueAboveNearBlackBelowWithThePointerAtTheTop) {
  const RgbImage t = art_bitmap("adi", 12288).pixels;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool ring = within(127.5, 127.5, 46.5, x, y) && !within(127.5, 127.5, 39.5, x, y);
      const Rgb p = t.at(x, y);
      if (!ring) {
        ASSERT_EQ(p, kBlack) << "(" << x << ", " << y << ")";
      } else if (y >= 128) {
        ASSERT_EQ(p, kGround) << "(" << x << ", " << y << ")";
      } else if (p != Rgb{255, 255, 255}) {
        EXPECT_TRUE(p.b > p.g && p.g > p.r && p.r >= 57 && p.b <= 231) << "blue at (" << x << ", " << y << ")";
      }
    }
  EXPECT_EQ(t.at(127, 81), (Rgb{255, 255, 255})) << "apex";
  EXPECT_NE(t.at(126, 81), (Rgb{255, 255, 255}));
  // Five rows below its apex the pointer is exactly five pixels wide, centred on column 127.
  for (int x = 124; x <= 130; ++x) EXPECT_EQ(t.at(x, 86) == (Rgb{255, 255, 255}), x >= 125 && x <= 129) << x;
  EXPECT_EQ(t.at(81, 127), (Rgb{140, 198, 231})) << "the lightest blue on the ring's middle row";
  EXPECT_EQ(t.at(127, 84), (Rgb{255, 255, 255}));
}

// The radius of 40.5 around pixel (72, 70) reaches columns 32 to 112. Column 31 and row 29 lie 41
// away and must have another colour, so the disc can be neither smaller nor larger.
TEST(AdiBackground, HasTheNavyDiscAt72By70) {
  const RgbImage b = art_bitmap("adi", 4096).pixels;
  const Rgb navy{7, 7, 17};
  for (int y = 20; y < 125; ++y)
    for (int x = 20; x < 125; ++x)
      if (within(72.5, 70.5, 40.5, x, y)) {
        ASSERT_EQ(b.at(x, y), navy) << "(" << x << ", " << y << ")";
      }
  EXPECT_EQ(b.at(32, 70), navy);
  EXPECT_EQ(b.at(112, 70), navy);
  EXPECT_NE(b.at(31, 70), navy);
  EXPECT_NE(b.at(72, 29), navy);
}

}  // namespace
