#pragma once
// What a painter's paint must hold against the picture before it and a whole redraw.
#include <string>
#include <vector>

#include "host/draw/pixel_box.h"
#include "host/draw/rgba_image.h"

// Empty when the paint is right; else what is wrong:
//  - a box lies outside the picture, or two overlap;
//  - a pixel differs from the whole redraw by more than 1 in a channel;
//  - a pixel changed since the last paint outside the returned boxes.
std::string paint_faults(const RgbaImage& before, const RgbaImage& after, const std::vector<PixelBox>& boxes,
                         const RgbaImage& whole_redraw);
