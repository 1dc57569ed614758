/*
 * Tests whether a shape covers the centre of one pixel, giving a plain yes or no; the 1e-9 slack
 * keeps centres lying exactly on an edge inside despite rounding.
 */
#include "tools/gauge_art/pixel_shapes.h"

#include <algorithm>
#include <cmath>

bool blade_covers(const Blade& blade, int x, int y) {
  const Point p = pixel_centre(x, y);
  const double length = distance(blade.root_centre, blade.tip) + 0.5;
  const double ux = (blade.tip.x - blade.root_centre.x) / distance(blade.root_centre, blade.tip);
  const double uy = (blade.tip.y - blade.root_centre.y) / distance(blade.root_centre, blade.tip);
  const double along = (p.x - blade.root_centre.x) * ux + (p.y - blade.root_centre.y) * uy;
  const double across = -(p.x - blade.root_centre.x) * uy + (p.y - blade.root_centre.y) * ux;
  if (along < 0 || along > length) return false;
  // With length 10 and root_half_width 2, the taper gives 1.0 at along 5 but 0.1 at 9.5, where the
  // 0.5 floor takes over.
  const double half_width = std::max(blade.root_half_width * (1.0 - along / length), 0.5);
  return std::abs(across) <= half_width + 1e-9;
}

bool disc_covers(Point centre, double radius, int x, int y) {
  return distance(centre, pixel_centre(x, y)) <= radius + 1e-9;
}

bool ellipse_covers(Point centre, double radius_x, double radius_y, int x, int y) {
  const Point p = pixel_centre(x, y);
  const double dx = (p.x - centre.x) / radius_x, dy = (p.y - centre.y) / radius_y;
  return dx * dx + dy * dy <= 1.0 + 1e-9;
}
