// Boxes of pixels: meeting, joining, and lists of them merged so none overlap.
#include <gtest/gtest.h>

#include "host/draw/pixel_box.h"

namespace {

TEST(PixelBoxes, IntersectAndJoinByTheirEdges) {
  struct Case {
    PixelBox a, b, meet, join;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}, {0, 0, 15, 10}},  // touching edges do not overlap
      {{2, 2, 4, 4}, {0, 0, 10, 10}, {2, 2, 4, 4}, {0, 0, 10, 10}},
      {{0, 0, 0, 5}, {3, 3, 2, 2}, {0, 0, 0, 0}, {3, 3, 2, 2}},  // an empty box adds nothing
      {{-5, -5, 10, 10}, {0, 0, 20, 20}, {0, 0, 5, 5}, {-5, -5, 25, 25}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intersection(c.a, c.b), c.meet);
    EXPECT_EQ(bounding_union(c.a, c.b), c.join);
    // Overlap must agree with the intersection: boxes meeting at x = 10 share no pixel, so their
    // meet is empty and overlap is false.
    EXPECT_EQ(overlap(c.a, c.b), !is_empty(c.meet));
  }
}

// The arguments are left, top, right and bottom edges; the low edges round down and the high ones
// up. From -1.5 to 0.1 gives columns -2 to 1, a width of 3. Equal left and right edges give an
// empty box.
TEST(PixelBoxes, BoxAroundTakesEveryPixelTheRectangleTouches) {
  EXPECT_EQ(box_around(0.5, 1.0, 2.5, 3.0), (PixelBox{0, 1, 3, 2}));
  EXPECT_EQ(box_around(-1.5, -0.2, 0.1, 0.0), (PixelBox{-2, -1, 3, 1}));
  EXPECT_TRUE(is_empty(box_around(3, 3, 3, 5)));
}

bool covers(const std::vector<PixelBox>& boxes, int x, int y) {
  for (const PixelBox& box : boxes)
    if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) return true;
  return false;
}

TEST(PixelBoxes, MergingCoversTheSamePixelsNoneTwice) {
  const std::vector<std::vector<PixelBox>> cases = {
      {{0, 0, 10, 10}, {50, 50, 5, 5}, {8, 8, 10, 10}, {0, 0, 0, 0}, {17, 17, 40, 2}, {100, 0, 1, 1}},
      {{0, 0, 10, 10}, {5, 5, 10, 10}},                  // a slanted pair is not its bounding box
      {{0, 0, 10, 4}, {0, 4, 10, 4}, {0, 8, 10, 4}},      // stacked, one box
      {{0, 0, 4, 4}, {4, 0, 4, 4}, {2, 2, 1, 1}, {-3, -3, 2, 20}},
      {},
  };
  for (const std::vector<PixelBox>& given : cases) {
    // The merge works in place, so the given list is kept for the comparison.
    std::vector<PixelBox> merged = given;
    merge_overlapping(merged);
    for (std::size_t i = 0; i < merged.size(); ++i) {
      EXPECT_FALSE(is_empty(merged[i]));
      for (std::size_t j = i + 1; j < merged.size(); ++j) EXPECT_FALSE(overlap(merged[i], merged[j]));
    }
    // The grid reaches past every box above, so a merge that covers too much is caught as well:
    // the bounding box of the slanted pair would wrongly take (12, 2). ASSERT stops at the first
    // wrong pixel.
    for (int y = -5; y < 110; ++y)
      for (int x = -5; x < 110; ++x) ASSERT_EQ(covers(merged, x, y), covers(given, x, y)) << x << ", " << y;
  }
  // Three separate boxes would pass the checks above, so the join into one, 4 + 4 + 4 = 12 rows
  // high, is asked for here.
  std::vector<PixelBox> stacked = cases[2];
  merge_overlapping(stacked);
  EXPECT_EQ(stacked, (std::vector<PixelBox>{{0, 0, 10, 12}}));
}

}  // namespace
