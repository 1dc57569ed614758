// The windows the two sprites are seen through: (1, 1, 1) where the texture
// shows, pure black where the sprite draws nothing, the aircraft symbol over it.
#include <cmath>

#include "gauges/adi/art/adi_art.h"
#include "gauges/adi/art/adi_colours.h"
#include "tools/gauge_art/pixel_shapes.h"

namespace {

constexpr Point kWindowCentre = pixel_centre(46, 46);
constexpr double kDiscRadius = 39.5;     // 79 pixels across: rows and columns 7 to 85
constexpr double kAnnulusOuter = 46.5;   // 93 pixels across: touches every edge

// Distance of a pixel centre from the segment a-b.
double segment_distance(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  double t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

// Wing bars on rows 45 to 47 (columns 20 to 42 and 50 to 74), joined by a V
// whose point is the pixel (46, 54).
bool symbol_covers(int x, int y) {
  if (y >= 45 && y <= 47 && ((x >= 20 && x <= 42) || (x >= 50 && x <= 74))) return true;
  const Point p = pixel_centre(x, y);
  const Point point = pixel_centre(46, 54);
  constexpr double kStroke = 1.25;
  return y <= 54 && (segment_distance(p, pixel_centre(41, 46), point) <= kStroke ||
                     segment_distance(p, pixel_centre(51, 46), point) <= kStroke);
}

}  // namespace

void draw_adi_sphere_window(RgbImage& image) {
  paint_pixels(image, kAdiSeeThrough, [](int x, int y) { return disc_covers(kWindowCentre, kDiscRadius, x, y); });
  paint_pixels(image, kAdiSymbolOrange, symbol_covers);
  // Lit from above: the darker orange runs along the symbol's lower and side edges.
  paint_pixels(image, kAdiSymbolEdge, [](int x, int y) {
    return symbol_covers(x, y) && (!symbol_covers(x, y + 1) || !symbol_covers(x - 1, y) || !symbol_covers(x + 1, y));
  });
}

void draw_adi_ring_window(RgbImage& image) {
  paint_pixels(image, kAdiSeeThrough, [](int x, int y) {
    return disc_covers(kWindowCentre, kAnnulusOuter, x, y) && !disc_covers(kWindowCentre, kDiscRadius, x, y);
  });
}
