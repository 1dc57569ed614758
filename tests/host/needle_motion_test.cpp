// How the host turns a needle along its scale table.
#include "host/run/needle_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Pixel y grows downwards, so {0, -10} lies above the centre and gives 0, while {10, -10}, up and
// to the right, gives 45.
TEST(DirectionDegrees, MeasuresClockwiseFromStraightUp) {
  struct Case {
    PixelPoint to;
    double degrees;
  };
  const Case cases[] = {{{0, -10}, 0}, {{10, 0}, 90}, {{0, 10}, 180}, {{-10, 0}, 270}, {{10, -10}, 45}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(direction_degrees({0, 0}, c.to), c.degrees) << c.to.x << "," << c.to.y;
}

// Dial points at the ends of the 32-bit range: measured wide, never wrapped.
TEST(DirectionDegrees, HoldsAtTheEndsOfTheIntegerRange) {
  // The x difference here is -4294967295, which does not fit in 32 bits. Wrapped, it would become
  // 1 and the direction would flip from 270 to 90.
  EXPECT_DOUBLE_EQ(direction_degrees({INT32_MAX, 0}, {INT32_MIN, 0}), 270);
  EXPECT_DOUBLE_EQ(direction_degrees({INT32_MIN, 0}, {INT32_MAX, 0}), 90);
  EXPECT_DOUBLE_EQ(direction_degrees({0, INT32_MIN}, {0, INT32_MAX}), 180);
}

// Every angle is left at 0, so the poses expected below can only come from the dial points and
// values. Points are listed by ascending value.
std::vector<ScalePoint> scale_of(std::initializer_list<std::pair<PixelPoint, double>> points) {
  std::vector<ScalePoint> scale;
  for (const auto& [dial, value] : points) scale.push_back({.dial = dial, .value = value, .angle = 0});
  return scale;
}

TEST(NeedlePose, ReachesADialPointAtTheEndOfTheIntegerRange) {
  const auto scale = scale_of({{{INT32_MIN, 0}, 0}, {{INT32_MAX, 0}, 10}});
  const NeedlePose pose = needle_pose({INT32_MAX, 0}, scale, 0);
  EXPECT_DOUBLE_EQ(pose.angle, 270);
  EXPECT_DOUBLE_EQ(pose.radius, double(INT32_MAX) - double(INT32_MIN));
}

// The three dial points lie at slightly different distances from the centre, about 120, 122 and
// 117 pixels, so the radius has to follow the table as well as the angle. The tolerance only
// allows for rounding in the trigonometry.
TEST(NeedlePose, StandsOnEveryDialPointAtItsValue) {
  const auto scale = scale_of({{{155, 31}, 0}, {{226, 247}, 400}, {{40, 113}, 800}});
  for (const ScalePoint& point : scale) {
    const NeedlePose pose = needle_pose({151, 151}, scale, point.value);
    EXPECT_NEAR(pose.point_x, point.dial.x, 1e-9);
    EXPECT_NEAR(pose.point_y, point.dial.y, 1e-9);
  }
}

TEST(NeedlePose, InterpolatesAlongTheShorterArcAndClockwiseOnATie) {
  // Up to left is 90 degrees counterclockwise; up to down is a tie and goes clockwise.
  const auto ccw = scale_of({{{0, -10}, 0}, {{-10, 0}, 10}});
  // Left is 270 degrees, reached the short way as -90, so halfway is -45. The angle is not brought
  // back into 0 to 360.
  EXPECT_DOUBLE_EQ(needle_pose({0, 0}, ccw, 5).angle, -45.0);
  const auto tie = scale_of({{{0, -10}, 0}, {{0, 10}, 10}});
  EXPECT_DOUBLE_EQ(needle_pose({0, 0}, tie, 5).angle, 90.0);
}

TEST(NeedlePose, UnwrapsAScaleThatSweepsPastStraightUp) {
  // A scale from four o'clock round to half past one: 1200 lies past a full circle.
  const auto scale = scale_of({{{237, 221}, 0}, {{16, 146}, 600}, {{231, 56}, 1200}});
  // The points lie at about 130, 268 and 46 degrees. The last is carried on to 406 so that the
  // needle keeps turning clockwise; 1000 is two thirds of the way from 268 to 406, about 360.
  const NeedlePose top = needle_pose({142, 141}, scale, 1200);
  EXPECT_GT(top.angle, 360.0);
  EXPECT_NEAR(needle_pose({142, 141}, scale, 1000).point_x, 142, 4.0);  // 1000 lies straight up
}

// The segment turns 90 degrees over 10 units, or 9 per unit: 20 gives 180 and -10 gives -90.
TEST(NeedlePose, GoesOnAtTheEndSegmentsRateBeyondTheTable) {
  const auto scale = scale_of({{{0, -10}, 0}, {{10, 0}, 10}});
  EXPECT_DOUBLE_EQ(needle_pose({0, 0}, scale, 20).angle, 180.0);
  EXPECT_DOUBLE_EQ(needle_pose({0, 0}, scale, -10).angle, -90.0);
  EXPECT_DOUBLE_EQ(needle_pose({0, 0}, scale, 20).radius, 10.0);
}

TEST(NeedlePose, NotANumberRestsOnTheFirstEntry) {
  const auto scale = scale_of({{{0, -10}, 0}, {{10, 0}, 10}});
  EXPECT_DOUBLE_EQ(needle_pose({0, 0}, scale, std::nan("")).angle, 0.0);
  // An infinite value carried on at the end rate would give an infinite angle, whose sine is not a
  // number. Only a finite point is required here, not a particular one.
  EXPECT_TRUE(std::isfinite(needle_pose({0, 0}, scale, HUGE_VAL).point_x));
}

// The limit is a size, applied in either direction: 100 towards 0 by 6 gives 94. A target nearer
// than the limit is reached without overshoot, and a limit of 0 means no limit, so 0 goes straight
// to 100.
TEST(LimitTurn, StepsAtMostTheLimitPerUpdate) {
  struct Case {
    double shown, target;
    std::int32_t limit;
    double expected;
  };
  const Case cases[] = {{0, 100, 6, 6}, {100, 0, 6, 94}, {0, 4, 6, 4}, {0, 100, 0, 100}, {10, 10, 3, 10}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(limit_turn(c.shown, c.target, c.limit), c.expected);
}

}  // namespace
