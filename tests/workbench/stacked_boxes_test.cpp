// A painter's bands joined again into fewer boxes over exactly the same pixels.
#include "host/workbench/stacked_boxes.h"

#include <gtest/gtest.h>

#include "tests/support/box_pixels.h"

namespace {

TEST(JoinStacked, TwoGaugesCutIntoBandsAreTwoBoxesAgain) {
  // Side by side at different heights: the bands where both lie cut each in two.
  std::vector<PixelBox> boxes{{10, 10, 40, 30}, {80, 20, 20, 40}};
  merge_overlapping(boxes);
  ASSERT_EQ(boxes.size(), 4u);
  join_stacked(boxes);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(pixels_of(boxes), pixels_of({{10, 10, 40, 30}, {80, 20, 20, 40}}));
}

TEST(JoinStacked, BoxesOfOtherSidesOrWithAGapStayApart) {
  std::vector<PixelBox> boxes{{0, 0, 10, 5}, {0, 5, 12, 5}, {0, 11, 10, 5}, {20, 0, 10, 5}};
  const auto before = pixels_of(boxes);
  join_stacked(boxes);
  EXPECT_EQ(boxes.size(), 4u);
  EXPECT_EQ(pixels_of(boxes), before);
}

TEST(JoinStacked, OverlapsTheBandsDidNotHaveDoNotAppear) {
  std::vector<PixelBox> boxes{{0, 0, 30, 10}, {5, 5, 10, 30}, {20, 8, 15, 4}, {40, 0, 5, 50}};
  merge_overlapping(boxes);
  const auto before = pixels_of(boxes);
  std::size_t area = 0;
  join_stacked(boxes);
  for (const PixelBox& box : boxes) area += std::size_t(box.width) * std::size_t(box.height);
  EXPECT_EQ(pixels_of(boxes), before);
  EXPECT_EQ(area, before.size());  // no pixel twice
}

}  // namespace
