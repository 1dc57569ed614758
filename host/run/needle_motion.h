#pragma once
// How the host turns a needle: the direction from its placement to the dial
// point of each scale entry, interpolated linearly in value between neighbouring
// entries along the shorter arc (clockwise on a tie). Beyond the first or last
// entry the needle goes on at the end segment's rate. Angles are degrees
// clockwise from straight up, unwrapped along the scale, so a scale may sweep
// more than a full turn without the needle jumping.
#include <cstdint>
#include <span>

#include "frame/element_records.h"

// Degrees clockwise from straight up, in [0, 360).
double direction_degrees(PixelPoint from, PixelPoint to);

struct NeedlePose {
  double angle = 0;   // unwrapped, degrees clockwise from straight up
  double radius = 0;  // distance of the interpolated dial point from the placement
  double point_x = 0; // where the needle points, at that distance
  double point_y = 0;
};

NeedlePose needle_pose(PixelPoint placement, std::span<const ScalePoint> scale, double value);

// The point at a distance from the placement in a direction (degrees clockwise from straight up).
void point_along(PixelPoint placement, double angle, double radius, double& x, double& y);

// One update's step toward the target, at most limit degrees (0: no limit).
double limit_turn(double shown, double target, std::int32_t limit);
