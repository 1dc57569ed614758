#pragma once
// A picture carried to another size: the picture scaled as a panel scales its
// gauges, and the boxes of changed pixels a scaled redraw must cover so it
// leaves no seams.
#include <cairo.h>

#include "host/draw/pixel_box.h"

// Paints `source` over what cr's clip holds, scaled by (scale_x, scale_y) with
// cairo's good filter, its edges padded. cr's status says whether it could.
void paint_scaled(cairo_t* cr, cairo_surface_t* source, double scale_x, double scale_y);

// How far, in scaled pixels, past where a changed source pixel lands the
// scaled picture can change when cairo's good filter scales it by the factor.
double filter_reach(double scale);

// The whole pixels of the scaled picture that the box of the source, scaled by
// (scale_x, scale_y) and grown by the reaches (scaled pixels), touches.
PixelBox scaled_box(const PixelBox& box, double scale_x, double scale_y, double reach_x, double reach_y);
