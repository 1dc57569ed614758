/*
 * Creates cairo objects that are checked before use, limits drawing to a set of boxes, and moves
 * pixels between cairo's premultiplied words and the straight colours of RgbaImage. Reading back
 * flushes the surface first and divides by alpha; writing multiplies by alpha and marks the
 * surface dirty last. Both directions walk the surface by its byte stride.
 */
#include "host/draw/cairo_handles.h"

#include <stdexcept>
#include <string>

CairoSurface make_surface(int width, int height, cairo_format_t format) {
  // cairo reports failure through an error object rather than null, so the status is tested; the
  // handle already owns it and releases it on a throw.
  CairoSurface surface(cairo_image_surface_create(format, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " surface");
  return surface;
}

CairoContext make_context(cairo_surface_t* surface) {
  CairoContext context(cairo_create(surface));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot draw on a surface");
  return context;
}

std::vector<PixelBox> with_corners(std::vector<PixelBox> boxes, int width, int height) {
  // A corner may already lie inside a box, and on a 1 x 1 surface both corners are the same pixel,
  // hence the merge.
  boxes.push_back({0, 0, 1, 1});
  boxes.push_back({width - 1, height - 1, 1, 1});
  merge_overlapping(boxes);
  return boxes;
}

void clip_to_boxes(cairo_t* cr, const std::vector<PixelBox>& boxes, int width, int height) {
  // Any path left on cr would otherwise join the clip.
  cairo_new_path(cr);
  for (const PixelBox& box : with_corners(boxes, width, height)) cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_clip(cr);
}

namespace {

// cairo keeps ARGB32 premultiplied by alpha; RgbaImage keeps straight colours.
std::uint32_t straight(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 0xFF) return p;
  // Also keeps the division below from dividing by zero.
  if (a == 0) return 0;
  // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives 16384 / 128 = 128.
  auto unmultiply = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
  return a << 24 | unmultiply(p >> 16 & 0xFF) << 16 | unmultiply(p >> 8 & 0xFF) << 8 | unmultiply(p & 0xFF);
}

}  // namespace

void copy_into_image(cairo_surface_t* surface, const PixelBox& box, RgbaImage& image) {
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = box.y; y < box.y + box.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    // Image rows are packed, width pixels each, with no stride padding.
    std::uint32_t* out = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
    for (int x = box.x; x < box.x + box.width; ++x) out[x] = straight(row[x]);
  }
}

RgbaImage image_from_surface(cairo_surface_t* surface) {
  RgbaImage image(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
  copy_into_image(surface, {0, 0, image.width, image.height}, image);
  return image;
}

CairoSurface surface_from_image(const RgbaImage& image) {
  CairoSurface surface = make_surface(image.width, image.height);
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.at(x, y);
      const std::uint32_t a = p >> 24;
      // Adding 127 rounds to nearest: c = 128 at a = 128 gives 16511 / 255 = 64, which straight()
      // turns back into 128.
      auto multiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = a << 24 | multiply(p >> 16 & 0xFF) << 16 | multiply(p >> 8 & 0xFF) << 8 | multiply(p & 0xFF);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}
