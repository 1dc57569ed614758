/*
 * Turns panel lengths into whole pixels at a scale and refuses scales that give no usable picture,
 * measuring the picture with the same rounding the gauge boxes get.
 */
#include "host/draw/panel_scale.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>

void check_panel_scale(const PanelLayout& layout, double scale) {
  std::ostringstream why;
  why << "the panel cannot be drawn at scale " << scale << ": ";
  if (!std::isfinite(scale)) throw std::invalid_argument(why.str() + "the scale must be a finite number");
  if (!(scale > 0) || scale > kMaxPanelScale) {
    why << "the scale must be above 0 and at most " << kMaxPanelScale;
    throw std::invalid_argument(why.str());
  }
  // Held in 64 bits so that the product compared with the pixel limit below is not computed in
  // int, where it could overflow.
  const std::int64_t width = scaled_length(layout.width, scale), height = scaled_length(layout.height, scale);
  if (width <= 0 || height <= 0) {
    why << "the picture would be " << width << " x " << height << " pixels, none at all";
    throw std::invalid_argument(why.str());
  }
  if (width * height > kMaxPanelPixels) {
    why << "the picture would be " << width << " x " << height << " pixels, more than " << kMaxPanelPixels;
    throw std::invalid_argument(why.str());
  }
}

int scaled_length(int length, double scale) { return int(std::lround(length * scale)); }

// The size is the difference of two rounded edges, not a rounded length. At scale 1.5 a gauge at x
// 1 of width 1 runs from 2 to 3; rounding its width alone would give 2 and cover the first column
// of a neighbour at x 2.
PixelBox scaled_placement(const PanelGaugeLayout& gauge, double scale) {
  const int x = scaled_length(gauge.x, scale), y = scaled_length(gauge.y, scale);
  return {x, y, scaled_length(gauge.x + gauge.width, scale) - x, scaled_length(gauge.y + gauge.height, scale) - y};
}
