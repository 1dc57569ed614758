/*
 * Turns a gauge value into a needle angle and the point it reaches. needle_pose unrolls the dial
 * points into one continuous run of angles, interpolates along it by value and lets point_along
 * find the tip. limit_turn separately caps how far a shown angle moves in one call. Nothing is
 * kept between calls.
 */
#include "host/run/needle_motion.h"

#include <cmath>
#include <numbers>
#include <vector>

double direction_degrees(PixelPoint from, PixelPoint to) {
  // Wide: dial points may lie anywhere in the 32-bit range.
  const double dx = double(to.x) - double(from.x), dy = double(to.y) - double(from.y);
  // Screen y grows downward, hence -dy; the swapped arguments measure clockwise from up. A point
  // straight to the right gives 90.
  double degrees = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
  if (degrees < 0) degrees += 360.0;
  return degrees;
}

NeedlePose needle_pose(PixelPoint placement, std::span<const ScalePoint> scale, double value) {
  std::vector<double> angles, radii;
  angles.reserve(scale.size());
  radii.reserve(scale.size());
  for (const ScalePoint& point : scale) {
    const PixelPoint dial = point.dial;
    const double a = direction_degrees(placement, dial);
    if (angles.empty()) {
      angles.push_back(a);
    } else {
      // From 350 to 10 this gives 20, so the next angle is 370 rather than 10. Adding 720 keeps
      // the operand positive even when the last angle is negative.
      double step = std::fmod(a - std::fmod(angles.back(), 360.0) + 720.0, 360.0);  // [0, 360)
      if (step > 180.0) step -= 360.0;  // shorter arc; exactly 180 stays clockwise
      angles.push_back(angles.back() + step);
    }
    radii.push_back(std::hypot(double(dial.x) - double(placement.x), double(dial.y) - double(placement.y)));
  }

  NeedlePose pose;
  // The scale must hold at least one entry, as front() on an empty vector is undefined.
  if (scale.size() == 1 || std::isnan(value)) {
    pose.angle = angles.front();
    pose.radius = radii.front();
  } else {
    std::size_t i = 0;  // segment i .. i+1
    while (i + 2 < scale.size() && value > scale[i + 1].value) ++i;
    const double v0 = scale[i].value, v1 = scale[i + 1].value;
    // Two entries with equal values make a jump instead of a division by zero.
    double t = v1 == v0 ? (value < v0 ? 0.0 : 1.0) : (value - v0) / (v1 - v0);
    t = std::fmax(-1000.0, std::fmin(1000.0, t));  // an infinite value stays a finite turn
    pose.angle = angles[i] + t * (angles[i + 1] - angles[i]);
    // Past the scale's ends the angle runs on, but the radius stops at the end entry's.
    const double clamped = t < 0 ? 0 : (t > 1 ? 1 : t);
    pose.radius = radii[i] + clamped * (radii[i + 1] - radii[i]);
  }
  point_along(placement, pose.angle, pose.radius, pose.point_x, pose.point_y);
  return pose;
}

void point_along(PixelPoint placement, double angle, double radius, double& x, double& y) {
  const double radians = angle * std::numbers::pi / 180.0;
  x = placement.x + radius * std::sin(radians);
  y = placement.y - radius * std::cos(radians);
}

double limit_turn(double shown, double target, std::int32_t limit) {
  if (limit <= 0 || std::fabs(target - shown) <= limit) return target;
  return shown + (target > shown ? limit : -limit);
}
