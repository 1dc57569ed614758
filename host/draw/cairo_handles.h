#pragma once
// Owning handles for cairo objects and the move between cairo surfaces and
// RgbaImage. Used inside the host's drawing code only.
#include <cairo.h>

#include <memory>
#include <vector>

#include "host/draw/pixel_box.h"
#include "host/draw/rgba_image.h"

struct CairoSurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoContextRelease {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct CairoPatternRelease {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using CairoContext = std::unique_ptr<cairo_t, CairoContextRelease>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoPatternRelease>;

// A transparent ARGB32 surface. Throws std::runtime_error when cairo cannot make it.
CairoSurface make_surface(int width, int height, cairo_format_t format = CAIRO_FORMAT_ARGB32);
CairoContext make_context(cairo_surface_t* surface);

// Clips cr to the boxes and to the two corner pixels of a width x height
// surface. cairo lays a filtered, scaled or turned source over the surface with a
// transform made relative to the middle of what the operation covers, in fixed
// point: drawn over part of a surface, its pixels can differ by 2 from the same
// pixels drawn over the whole. With the corners the clip's extent is the whole
// surface, and every pixel comes out as a whole redraw draws it; the caller
// must draw the corner pixels as it draws the boxes.
void clip_to_boxes(cairo_t* cr, const std::vector<PixelBox>& boxes, int width, int height);
std::vector<PixelBox> with_corners(std::vector<PixelBox> boxes, int width, int height);

RgbaImage image_from_surface(cairo_surface_t* surface);
// Copies the box of an ARGB32 surface into the same box of an image its size.
void copy_into_image(cairo_surface_t* surface, const PixelBox& box, RgbaImage& image);
CairoSurface surface_from_image(const RgbaImage& image);
