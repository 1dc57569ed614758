#pragma once
// Points and directions on a round dial. Coordinates are continuous, with the
// centre of pixel (x, y) at (x + 0.5, y + 0.5); directions are read like a
// clock: degrees clockwise from straight up.
#include <vector>

#include "frame/element_records.h"

struct Point {
  double x;
  double y;
};

constexpr Point pixel_centre(int x, int y) { return {x + 0.5, y + 0.5}; }
constexpr Point pixel_centre(PixelPoint p) { return pixel_centre(p.x, p.y); }
Point polar(Point centre, double clock_degrees, double radius);
double clock_angle(Point centre, Point p);  // 0 <= angle < 360
double distance(Point a, Point b);

// One point of a scale whose place on the dial is fixed: the value, and the
// direction and distance of its mark's outer tip from the dial centre.
struct ScaleAnchor {
  double value;
  double clock_degrees;
  double radius;
};

// Anchor for a mark whose outer tip is the given pixel.
ScaleAnchor anchor_at_pixel(Point centre, double value, PixelPoint tip);

// Where the outer tip of the mark for any value lies: angle and radius run
// linearly between the anchors (and on past the ends), rising clockwise.
class DialScale {
 public:
  DialScale(Point centre, std::vector<ScaleAnchor> anchors);  // ascending values
  Point centre() const { return centre_; }
  double angle_at(double value) const;
  double tip_radius_at(double value) const;
  Point tip_at(double value) const { return polar(centre_, angle_at(value), tip_radius_at(value)); }

 private:
  Point centre_;
  std::vector<ScaleAnchor> anchors_;  // angles unwrapped so they rise with value
};
