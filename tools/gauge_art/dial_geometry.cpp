/*
 * Converts between points and clock directions, and places scale values on a dial. A DialScale
 * makes its anchors' angles rise once, in its constructor; after that angle and radius come from
 * the same interpolation.
 */
#include "tools/gauge_art/dial_geometry.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Linear interpolation (or extrapolation) of a field of the anchors over value.
template <typename Field>
double interpolate(const std::vector<ScaleAnchor>& anchors, double value, Field field) {
  // Picks the segment holding the value, or the end segment outside the range. With anchors at 0,
  // 10 and 20, a value of 25 uses 10 to 20 with t = 1.5. Neighbouring anchors need different
  // values, or the division is by zero.
  std::size_t i = 1;
  while (i + 1 < anchors.size() && value > anchors[i].value) ++i;
  const ScaleAnchor& a = anchors[i - 1];
  const ScaleAnchor& b = anchors[i];
  const double t = (value - a.value) / (b.value - a.value);
  return field(a) + t * (field(b) - field(a));
}

}  // namespace

Point polar(Point centre, double clock_degrees, double radius) {
  const double a = radians(clock_degrees);
  // Screen y grows downwards, so the cosine is subtracted: 0 degrees points up and 90 to the
  // right.
  return {centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
}

double clock_angle(Point centre, Point p) {
  const double degrees = std::atan2(p.x - centre.x, centre.y - p.y) * 180.0 / std::numbers::pi;
  return degrees < 0 ? degrees + 360.0 : degrees;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

ScaleAnchor anchor_at_pixel(Point centre, double value, PixelPoint tip) {
  const Point tip_centre = pixel_centre(tip);
  return {value, clock_angle(centre, tip_centre), distance(centre, tip_centre)};
}

DialScale::DialScale(Point centre, std::vector<ScaleAnchor> anchors) : centre_(centre), anchors_(std::move(anchors)) {
  // The interpolation reads the second anchor without checking.
  if (anchors_.size() < 2) throw std::invalid_argument("a dial scale needs two anchors");
  // Adds whole turns until the angles rise: 300 and 60 become 300 and 420, so halfway is 360,
  // straight up. Angles from the scale may therefore exceed 360.
  for (std::size_t i = 1; i < anchors_.size(); ++i)
    while (anchors_[i].clock_degrees <= anchors_[i - 1].clock_degrees) anchors_[i].clock_degrees += 360.0;
}

double DialScale::angle_at(double value) const {
  return interpolate(anchors_, value, [](const ScaleAnchor& a) { return a.clock_degrees; });
}

double DialScale::tip_radius_at(double value) const {
  return interpolate(anchors_, value, [](const ScaleAnchor& a) { return a.radius; });
}
