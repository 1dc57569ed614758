#pragma once
// A cairo drawing surface the size of one bitmap, read back as an RgbImage.
#include <cairo.h>

#include "tools/gauge_art/rgb_image.h"

class Canvas {
 public:
  Canvas(int width, int height);  // starts pure black
  explicit Canvas(const RgbImage& start);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }
  RgbImage image() const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void set_colour(cairo_t* cr, Rgb colour);
