#include "host/draw/scaled_boxes.h"

#include <algorithm>

// cairo's good filter samples a box of 1 / scale source pixels (no less than 1,
// no more than 16, and 1 from a scale of 0.75 on) from the source's pixel
// squares: a source pixel weighs on the samples within half that box and half a
// pixel of its centre. A quarter pixel more covers fixed-point rounding.
double filter_reach(double scale) {
  double box = 1.0 / scale;
  if (box < 1.0 / 0.75) box = 1.0;
  box = std::min(box, 16.0);
  return (box / 2 + 0.5) * scale + 0.25;
}

PixelBox scaled_box(const PixelBox& box, double scale_x, double scale_y, double reach_x, double reach_y) {
  return box_around(box.x * scale_x - reach_x, box.y * scale_y - reach_y, (box.x + box.width) * scale_x + reach_x,
                    (box.y + box.height) * scale_y + reach_y);
}
