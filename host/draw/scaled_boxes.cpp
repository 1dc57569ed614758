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

void paint_scaled(cairo_t* cr, cairo_surface_t* source, double scale_x, double scale_y) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_scale(cr, scale_x, scale_y);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

PixelBox scaled_box(const PixelBox& box, double scale_x, double scale_y, double reach_x, double reach_y) {
  return box_around(box.x * scale_x - reach_x, box.y * scale_y - reach_y, (box.x + box.width) * scale_x + reach_x,
                    (box.y + box.height) * scale_y + reach_y);
}
