#pragma once
// Boxes of changed pixels carried from a picture to the same picture drawn at
// another size: what a scaled redraw must cover so it leaves no seams.
#include "host/draw/pixel_box.h"

// How far, in scaled pixels, past where a changed source pixel lands the
// scaled picture can change when cairo's good filter scales it by the factor.
double filter_reach(double scale);

// The whole pixels of the scaled picture that the box of the source, scaled by
// (scale_x, scale_y) and grown by the reaches (scaled pixels), touches.
PixelBox scaled_box(const PixelBox& box, double scale_x, double scale_y, double reach_x, double reach_y);
