// The EPR needle's tail, columns 0 to 17 and rows 2 to 14, is one slate-grey
// shape rounded at its left end, with the dark hub spot in it; the blade and its
// edge begin at column 18.
#include <gtest/gtest.h>

#include "frame/bitmap_ids.h"
#include "tests/art/bmp_reader.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kTailSlate{57, 65, 82};
constexpr Rgb kHubSpot{32, 41, 65};
constexpr int kTailEnd = 17;  // last column of the tail
constexpr int kTailTop = 2, kTailBottom = 14, kCentreRow = 8;

// First lit column of a row of the tail.
int tail_start(const RgbImage& needle, int y) {
  for (int x = 0; x <= kTailEnd; ++x)
    if (needle.at(x, y) != kBlack) return x;
  return kTailEnd + 1;
}

TEST(EprNeedleTail, IsSlateFromItsRoundedEndToTheBladeInEveryRow) {
  const RgbImage needle = art_bitmap("epr", kFirstElementBitmap).pixels;
  for (int y = 0; y < needle.height; ++y) {
    const bool tail_row = y >= kTailTop && y <= kTailBottom;
    const int start = tail_start(needle, y);
    EXPECT_EQ(start <= kTailEnd, tail_row) << "row " << y;
    for (int x = start; x <= kTailEnd; ++x) {
      const Rgb p = needle.at(x, y);
      EXPECT_TRUE(p == kTailSlate || p == kHubSpot) << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST(EprNeedleTail, IsRoundedAlikeAboveAndBelowItsCentreRow) {
  const RgbImage needle = art_bitmap("epr", kFirstElementBitmap).pixels;
  for (int k = 1; k <= kCentreRow - kTailTop; ++k) {
    EXPECT_EQ(tail_start(needle, kCentreRow - k), tail_start(needle, kCentreRow + k)) << k << " rows from the centre";
    EXPECT_GE(tail_start(needle, kCentreRow - k), tail_start(needle, kCentreRow - k + 1)) << k << " rows from the centre";
  }
}

}  // namespace
