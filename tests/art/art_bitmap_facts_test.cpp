// Facts about every bitmap that a host loading the modules, and a reader of
// the panels, rely on: ids, sizes, depths, palettes, black surroundings,
// needle geometry, and that the bytes come out the same every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/art/bmp_reader.h"
#include "tools/gauge_art/art_catalogue.h"
#include "tools/gauge_art/finished_bitmap.h"

namespace {

// One bitmap of the catalogue, identified by art set and id together, since ids such as 4096 recur
// in several sets.
struct BitmapFact {
  std::string art_set;
  int id;
  int width;
  int height;
  int bits_per_pixel;
};

// The catalogue must hold exactly these entries, so a bitmap added, removed or renumbered there
// needs the same change here.
const std::vector<BitmapFact> kAllBitmaps = {
    {"spoilers", 4096, 88, 86, 8},          {"spoilers", 8192, 21, 5, 8},
    {"egt", 4096, 283, 284, 8},             {"egt", 8192, 119, 13, 8},
    {"egt", 8195, 36, 12, 8},               {"epr", 4096, 302, 302, 8},
    {"epr", 8192, 112, 17, 8},              {"oil_pressure", 4096, 250, 270, 8},
    {"oil_pressure", 8192, 135, 16, 24},    {"fuel_flow", 4096, 302, 302, 8},
    {"fuel_flow", 8192, 125, 47, 8},        {"adi", 4096, 145, 145, 8},
    {"adi", 8192, 256, 256, 8},             {"adi", 8195, 93, 93, 8},
    {"adi", 12288, 256, 256, 8},            {"adi", 12291, 93, 93, 8},
    {"altitude_selector", 4096, 75, 38, 8}, {"altitude_selector", 8192, 5, 5, 8},
    {"altitude_selector", 8195, 5, 5, 8},
};

// Serves both as the test's name and as the key when the list is compared with the catalogue. The
// underscore is there because a parameterised test name takes only letters, digits and
// underscores.
std::string name_of(const BitmapFact& fact) { return fact.art_set + "_" + std::to_string(fact.id); }

// Found by GoogleTest through the argument's type; failures then show the bitmap's name and not
// the bytes of the struct.
void PrintTo(const BitmapFact& fact, std::ostream* os) { *os << name_of(fact); }

constexpr Rgb kBlack{0, 0, 0};

class EveryBitmap : public testing::TestWithParam<BitmapFact> {};

TEST_P(EveryBitmap, HasItsSizeDepthAndAFullUncompressedPalette) {
  const BitmapFact& fact = GetParam();
  const ReadBmp bmp = art_bitmap(fact.art_set, fact.id);
  EXPECT_EQ(bmp.width, fact.width);
  EXPECT_EQ(bmp.height, fact.height);
  EXPECT_EQ(bmp.bits_per_pixel, fact.bits_per_pixel);
  // Compression 0 is plain, uncompressed pixel data. An 8-bit bitmap must carry all 256 palette
  // entries even if it uses few of them, and the 24-bit one carries none.
  EXPECT_EQ(bmp.compression, 0u);
  EXPECT_EQ(bmp.palette_entries, fact.bits_per_pixel == 8 ? 256u : 0u);
}

TEST_P(EveryBitmap, IsDrawnToTheSameBytesEveryTime) {
  const BitmapFact& fact = GetParam();
  for (const ArtPiece& piece : find_gauge_art(fact.art_set)->pieces)
    if (piece.id == fact.id) {
      // Finishes the piece twice and compares the raw bytes. Going through art_bitmap would prove
      // nothing, because it keeps the first result and would hand the same one out again.
      EXPECT_EQ(finish_bitmap(piece).bmp, finish_bitmap(piece).bmp);
    }
}

INSTANTIATE_TEST_SUITE_P(Artwork, EveryBitmap, testing::ValuesIn(kAllBitmaps),
                         [](const auto& param_info) { return name_of(param_info.param); });

// Comparing the sets for equality catches both a missing bitmap and an extra one.
TEST(ArtCatalogue, HoldsExactlyTheBitmapsOfTheSevenArtSets) {
  std::set<std::string> expected, drawn;
  for (const BitmapFact& fact : kAllBitmaps) expected.insert(name_of(fact));
  for (const GaugeArt& art : art_catalogue())
    for (const ArtPiece& piece : art.pieces) drawn.insert(art.gauge + "_" + std::to_string(piece.id));
  EXPECT_EQ(drawn, expected);
}

// The lookup is case sensitive, and an unknown name gives a null pointer, not an exception.
TEST(ArtCatalogue, KnowsNoArtSetByAnotherName) { EXPECT_EQ(find_gauge_art("EPR"), nullptr); }

// Where a bitmap must be pure black around its drawing.
struct BlackSurround {
  std::string art_set;
  int id;
  // True for a pixel that must be black; where it is false the pixel is not checked at all. A
  // predicate that is true everywhere, as for the altitude selector's 8192 and 8195, demands a
  // wholly black bitmap.
  std::function<bool(int x, int y)> must_be_black;
};

// Measured from the pixel's centre, with the rim itself not beyond. near is the exact complement,
// so a pixel is always one or the other.
bool beyond(double cx, double cy, double radius, int x, int y) {
  return std::hypot(x + 0.5 - cx, y + 0.5 - cy) > radius;
}
bool near(double cx, double cy, double radius, int x, int y) { return !beyond(cx, cy, radius, x, y); }
// True for the four single pixels at the extreme corners only, not for a corner region.
bool corner(int x, int y, int width, int height) {
  return (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
}

// Round dials: everything beyond the bezel except the corner screws.
const std::vector<BlackSurround> kBlackSurrounds = {
    {"spoilers", 4096,
     [](int x, int y) {
       // The screws lie outside the bezel and are drawn, so they are exempt from the black
       // surround. The outermost corner pixels are added back by corner().
       const bool screw = near(6, 6, 5, x, y) || near(82, 6, 5, x, y) || near(6, 80, 5, x, y) || near(82, 80, 5, x, y);
       return (beyond(44.5, 42.5, 43, x, y) && !screw) || corner(x, y, 88, 86);
     }},
    {"egt", 4096, [](int x, int y) { return beyond(142.5, 141.5, 141.5, x, y) || corner(x, y, 283, 284); }},
    {"epr", 4096,
     [](int x, int y) {
       const bool screw = near(15, 15, 10, x, y) || near(287, 15, 10, x, y) || near(15, 287, 10, x, y) ||
                          near(287, 287, 10, x, y);
       return (beyond(151.5, 151.5, 149, x, y) && !screw) || corner(x, y, 302, 302);
     }},
    {"oil_pressure", 4096, [](int x, int y) { return beyond(125.5, 124.5, 124.5, x, y) || y >= 250; }},
    {"fuel_flow", 4096,
     [](int x, int y) {
       const bool screw = near(15, 15, 10, x, y) || near(287, 15, 10, x, y) || near(15, 287, 10, x, y) ||
                          near(287, 287, 10, x, y);
       return (beyond(151.5, 151.5, 149, x, y) && !screw) || corner(x, y, 302, 302);
     }},
    {"adi", 4096, [](int x, int y) { return x < 6 || x > 136 || y < 7 || y > 131 || corner(x, y, 145, 145); }},
    {"altitude_selector", 4096, [](int x, int y) { return corner(x, y, 75, 38); }},
    {"altitude_selector", 8192, [](int, int) { return true; }},
    {"altitude_selector", 8195, [](int, int) { return true; }},
    {"egt", 8192, [](int x, int) { return x >= 1 && x <= 24; }},
    {"epr", 8192, [](int, int y) { return y <= 1 || y >= 15; }},
};

void PrintTo(const BlackSurround& surround, std::ostream* os) { *os << surround.art_set << " " << surround.id; }

class BlackAround : public testing::TestWithParam<BlackSurround> {};

TEST_P(BlackAround, IsPureBlackWhereNothingIsDrawn) {
  const BlackSurround& surround = GetParam();
  const ReadBmp bmp = art_bitmap(surround.art_set, surround.id);
  // Counts the pixels checked, so that a predicate matching nothing in the bitmap fails and does
  // not pass unnoticed.
  int checked = 0;
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x)
      if (surround.must_be_black(x, y)) {
        ++checked;
        ASSERT_EQ(bmp.pixels.at(x, y), kBlack) << "pixel (" << x << ", " << y << ")";
      }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Artwork, BlackAround, testing::ValuesIn(kBlackSurrounds), [](const auto& param_info) {
  return param_info.param.art_set + "_" + std::to_string(param_info.param.id);
});

// A needle lies along the x axis pointing right: its anchor (the pivot) must
// sit on the blade's centre line, which runs to the tip pixel.
struct NeedleFact {
  std::string art_set;
  int id;
  int anchor_x, anchor_y;
  int tip_x;
  // Inclusive rows; every other row of the tip column must be black. A tip one pixel high has the
  // same row twice.
  int tip_top, tip_bottom;       // rows of the tip column
  // Columns to the left, around the pivot, may be shaped differently and would bend the measured
  // line.
  int blade_from_x;              // first column of the blade proper
  // In rows, on top of the half row that the test allows every needle.
  double anchor_off_line;        // how far the anchor may lie from the blade's centre line
  std::vector<Rgb> only_colours; // empty: any colours
};

const std::vector<NeedleFact> kNeedles = {
    {"spoilers", 8192, 0, 2, 20, 2, 2, 0, 0.0, {{0, 0, 0}, {255, 255, 255}}},
    {"egt", 8192, 0, 6, 118, 6, 6, 25, 0.0, {{0, 0, 0}, {231, 231, 231}, {66, 66, 66}, {72, 72, 76}}},
    {"egt", 8195, 8, 5, 35, 5, 5, 12, 0.0, {}},
    {"epr", 8192, 6, 8, 111, 8, 8, 18, 0.0, {{0, 0, 0}, {57, 65, 82}, {32, 41, 65}, {255, 255, 255}, {106, 115, 123}}},
    {"oil_pressure", 8192, 33, 7, 134, 8, 8, 38, 0.5, {{0, 0, 0}, {26, 26, 26}, {211, 211, 211}}},
    // This needle's pivot (22, 22) lies a row and a half above its blade, whose
    // tip takes rows 23 and 24.
    {"fuel_flow", 8192, 22, 22, 124, 23, 24, 55, 1.6, {}},
};

// Centre row of the lit pixels of a column, in continuous coordinates.
double lit_centre(const RgbImage& image, int x) {
  int first = -1, last = -1;
  for (int y = 0; y < image.height; ++y)
    if (image.at(x, y) != kBlack) {
      if (first < 0) first = y;
      last = y;
    }
  // The added 1 turns the inclusive last row into its lower edge: row 8 alone gives 8.5, rows 23
  // and 24 give 24.0. A column with nothing lit gives NaN, which makes the later EXPECT_NEAR fail.
  // Black gaps between the first and last lit row are not noticed.
  return first < 0 ? NAN : (first + last + 1) / 2.0;
}

void PrintTo(const NeedleFact& needle, std::ostream* os) { *os << needle.art_set << " " << needle.id; }

class Needle : public testing::TestWithParam<NeedleFact> {};

TEST_P(Needle, PointsRightToItsTipWithTheAnchorOnTheBladeLine) {
  const NeedleFact& n = GetParam();
  const ReadBmp bmp = art_bitmap(n.art_set, n.id);
  // The tip has to fill the last column, so the bitmap carries no empty margin to its right.
  EXPECT_EQ(n.tip_x, bmp.width - 1) << "the tip is the rightmost column";
  for (int y = 0; y < bmp.height; ++y)
    EXPECT_EQ(bmp.pixels.at(n.tip_x, y) != kBlack, y >= n.tip_top && y <= n.tip_bottom) << "tip column, row " << y;
  // The blade's centre line, through the middle of its root and its tip, extended back to the anchor.
  const double root = lit_centre(bmp.pixels, n.blade_from_x);
  const double tip = lit_centre(bmp.pixels, n.tip_x);
  // Rows gained per column between root and tip; a level blade gives 0. It carries a blade whose
  // centre drifts back to the anchor's column correctly.
  const double slope = (tip - root) / (n.tip_x - n.blade_from_x);
  const double line_at_anchor = root + slope * (n.anchor_x - n.blade_from_x);
  // The 0.5 added to anchor_y moves it to the pixel's centre, to match lit_centre. For fuel_flow
  // the tip's centre is 24.0 and the anchor's 22.5, so a level blade lies 1.5 away, within the
  // limit of 1.6 + 0.5 = 2.1.
  EXPECT_NEAR(line_at_anchor, n.anchor_y + 0.5, n.anchor_off_line + 0.5);
  EXPECT_NE(bmp.pixels.at(n.anchor_x, n.anchor_y), kBlack) << "the anchor is on the needle";
  if (!n.only_colours.empty())
    for (const Rgb& p : bmp.pixels.pixels) {
      EXPECT_NE(std::find(n.only_colours.begin(), n.only_colours.end(), p), n.only_colours.end())
          << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

INSTANTIATE_TEST_SUITE_P(Artwork, Needle, testing::ValuesIn(kNeedles), [](const auto& param_info) {
  return param_info.param.art_set + "_" + std::to_string(param_info.param.id);
});

TEST(SpoilerNeedle, IsLitOverThirteenEighteenAndTwentyOneColumnsRowByRow) {
  const ReadBmp bmp = art_bitmap("spoilers", 8192);
  // Lit columns per row, counted from the left edge. The shape mirrors about row 2, the anchor's
  // row, which alone reaches the tip in column 20.
  const int lit[5] = {13, 18, 21, 18, 13};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 21; ++x) EXPECT_EQ(bmp.pixels.at(x, y), (x < lit[y] ? Rgb{255, 255, 255} : kBlack));
}

TEST(EgtMainNeedle, HasAGreyPivotDotAndABladeFullHeightAtItsRoot) {
  const ReadBmp bmp = art_bitmap("egt", 8192);
  EXPECT_EQ(bmp.pixels.at(0, 6), (Rgb{66, 66, 66}));
  // Column 25 is where the blade proper begins. All 13 rows lit put its centre at 6.5, level with
  // the anchor in row 6.
  for (int y = 0; y < 13; ++y) EXPECT_NE(bmp.pixels.at(25, y), kBlack) << y;
}

TEST(FuelFlowNeedle, HasAWhiteBladeFourteenRowsTallAtItsRoot) {
  const ReadBmp bmp = art_bitmap("fuel_flow", 8192);
  // Rows 17 to 30 are 14 rows centred on 24.0, the same height as the centre of the two tip rows,
  // so the white blade runs level.
  for (int y = 0; y < 47; ++y)
    EXPECT_EQ(bmp.pixels.at(55, y) == (Rgb{255, 255, 255}), y >= 17 && y <= 30) << y;
  EXPECT_EQ(bmp.pixels.at(124, 23), (Rgb{255, 255, 255}));
  EXPECT_EQ(bmp.pixels.at(124, 24), (Rgb{255, 255, 255}));
}

TEST(AltitudeSelectorFace, CarriesItsNamedColoursWhereThePlateShowsThem) {
  const ReadBmp bmp = art_bitmap("altitude_selector", 4096);
  const Rgb plate{69, 77, 72}, window{13, 15, 24}, rim{115, 119, 115}, legend{187, 202, 211};
  // Single sample points, each inside the part whose colour it stands for; they move with the
  // drawing if the layout changes.
  EXPECT_EQ(bmp.pixels.at(30, 33), plate);
  EXPECT_EQ(bmp.pixels.at(12, 8), window);
  EXPECT_EQ(bmp.pixels.at(48, 10), rim);
  EXPECT_EQ(bmp.pixels.at(30, 17), rim);
  EXPECT_EQ(bmp.pixels.at(20, 0), (Rgb{178, 184, 186})) << "lit top edge";
  EXPECT_EQ(bmp.pixels.at(30, 37), (Rgb{53, 0, 0})) << "shaded bottom edge";
  // Legend ink only in the FEET and ALT SET boxes (a pixel of anti-aliasing aside).
  int legend_pixels = 0;
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x)
      if (bmp.pixels.at(x, y) == legend) {
        ++legend_pixels;
        const bool feet = x >= 51 && x <= 67 && y >= 8 && y <= 13;
        const bool alt_set = x >= 19 && x <= 44 && y >= 23 && y <= 28;
        EXPECT_TRUE(feet || alt_set) << "(" << x << ", " << y << ")";
      }
  // Without this a face with no legend at all would satisfy the box check.
  EXPECT_GT(legend_pixels, 10);
}

}  // namespace
