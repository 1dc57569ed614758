#pragma once
// Owning handles for cairo objects and the move between cairo surfaces and
// RgbaImage. Used inside the host's drawing code only.
#include <cairo.h>

#include <memory>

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

RgbaImage image_from_surface(cairo_surface_t* surface);
CairoSurface surface_from_image(const RgbaImage& image);
