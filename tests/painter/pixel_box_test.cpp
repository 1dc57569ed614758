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
    EXPECT_EQ(overlap(c.a, c.b), !is_empty(c.meet));
  }
}

TEST(PixelBoxes, BoxAroundTakesEveryPixelTheRectangleTouches) {
  EXPECT_EQ(box_around(0.5, 1.0, 2.5, 3.0), (PixelBox{0, 1, 3, 2}));
  EXPECT_EQ(box_around(-1.5, -0.2, 0.1, 0.0), (PixelBox{-2, -1, 3, 1}));
  EXPECT_TRUE(is_empty(box_around(3, 3, 3, 5)));
}

TEST(PixelBoxes, MergingLeavesNoOverlapAndLosesNoPixel) {
  std::vector<PixelBox> boxes = {{0, 0, 10, 10}, {50, 50, 5, 5}, {8, 8, 10, 10}, {0, 0, 0, 0},
                                 {17, 17, 40, 2}, {100, 0, 1, 1}};
  const std::vector<PixelBox> given = boxes;
  merge_overlapping(boxes);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(overlap(boxes[i], boxes[j]));
  for (const PixelBox& box : given) {
    if (is_empty(box)) continue;
    bool held = false;
    for (const PixelBox& merged : boxes) held = held || intersection(merged, box) == box;
    EXPECT_TRUE(held) << box.x << ", " << box.y;
  }
  // The first and third joined, and the join reached the fifth; the others stand alone.
  EXPECT_EQ(boxes.size(), 3u);
}

}  // namespace
