#pragma once
// Rectangles of pixels: what a painter redrew. PixelBox is the record type of a
// mouse region's box (frame/mouse_regions.h), x and y its top-left pixel; a box
// of no width or height is empty.
#include <vector>

#include "frame/mouse_regions.h"

inline bool is_empty(const PixelBox& box) { return box.width <= 0 || box.height <= 0; }
bool operator==(const PixelBox& a, const PixelBox& b);

PixelBox intersection(const PixelBox& a, const PixelBox& b);
// The smallest box holding both; an empty box adds nothing.
PixelBox bounding_union(const PixelBox& a, const PixelBox& b);
bool overlap(const PixelBox& a, const PixelBox& b);

// The smallest box of whole pixels holding the continuous rectangle [x0, x1) x [y0, y1).
PixelBox box_around(double x0, double y0, double x1, double y1);

// Replaces the boxes by boxes that cover the same pixels, no more, none twice:
// bands of rows, top first, each cut where the boxes' edges are, its spans left
// to right; bands of the same spans one above the other are one.
void merge_overlapping(std::vector<PixelBox>& boxes);
