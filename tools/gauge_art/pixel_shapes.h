#pragma once
// Shapes painted pixel by pixel in one exact colour, without blending: for the
// needles and windows, whose every pixel must be one of a few named colours.
#include "tools/gauge_art/dial_geometry.h"
#include "tools/gauge_art/rgb_image.h"

// A blade tapering from a straight root to a point. Its centre line runs from
// root_centre to the centre of the tip pixel; near the tip it never gets
// thinner than one pixel, so the line reaches the tip unbroken.
struct Blade {
  Point root_centre;
  Point tip;
  double root_half_width;
};

bool blade_covers(const Blade& blade, int x, int y);
bool disc_covers(Point centre, double radius, int x, int y);  // pixel centre within radius
bool ellipse_covers(Point centre, double radius_x, double radius_y, int x, int y);

template <typename Covers>
void paint_pixels(RgbImage& image, Rgb colour, Covers covers) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (covers(x, y)) image.at(x, y) = colour;
}

// Repaints, in the edge colour, every pixel of the shape that has a pixel
// outside the shape above, below, left or right of it.
template <typename Covers>
void paint_shape_edge(RgbImage& image, Rgb edge, Covers covers) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (covers(x, y) && !(covers(x - 1, y) && covers(x + 1, y) && covers(x, y - 1) && covers(x, y + 1)))
        image.at(x, y) = edge;
}
