/*
 * Owns a cairo image surface with its drawing context and converts between it and RgbImage. A
 * pixel is a 32-bit word with red in bits 16 to 23, green below it and blue lowest.
 */
#include "tools/gauge_art/canvas.h"

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_set_source_rgb(cr_, 0, 0, 0);
  cairo_paint(cr_);
}

// Delegating first creates the surface. Writing to its memory directly needs a flush before, and a
// dirty mark after so that cairo does not use stale contents.
Canvas::Canvas(const RgbImage& start) : Canvas(start.width, start.height) {
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  // Cairo chooses the stride, which may exceed four bytes per pixel, so rows are found through it.
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < width_; ++x) {
      const Rgb p = start.at(x, y);
      row[x] = (std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b;
    }
  }
  cairo_surface_mark_dirty(surface_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

RgbImage Canvas::image() const {
  // Finishes pending drawing before the memory is read.
  cairo_surface_flush(surface_);
  RgbImage out(width_, height_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < width_; ++x)
      out.at(x, y) = {std::uint8_t(row[x] >> 16), std::uint8_t(row[x] >> 8), std::uint8_t(row[x])};
  }
  return out;
}

void set_colour(cairo_t* cr, Rgb colour) {
  cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
}
