/*
 * Turns module bitmaps into cairo surfaces by writing pixels straight into their memory: key
 * colours become zero words, other colours get full alpha. Each surface is marked dirty after the
 * last write, so cairo drops anything it cached.
 */
#include "host/draw/bitmap_surface.h"

namespace {

// Stride counts bytes, so it is applied before the cast to 32-bit pixels.
std::uint32_t* row_of(cairo_surface_t* surface, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                          std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface));
}

}  // namespace

CairoSurface keyed_surface(const Bitmap& bitmap) {
  CairoSurface surface = make_surface(bitmap.width, bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    std::uint32_t* row = row_of(surface.get(), y);
    for (int x = 0; x < bitmap.width; ++x) {
      // Dropping the top byte keeps it from upsetting the key comparison.
      const std::uint32_t rgb = bitmap.at(x, y) & 0xFFFFFF;
      row[x] = rgb == kTransparentKey ? 0 : 0xFF000000 | rgb;
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

SpriteWindow split_sprite_window(const Bitmap& window) {
  SpriteWindow split{make_surface(window.width, window.height, CAIRO_FORMAT_A8),
                     make_surface(window.width, window.height)};
  unsigned char* mask = cairo_image_surface_get_data(split.see_through.get());
  const int mask_stride = cairo_image_surface_get_stride(split.see_through.get());
  for (int y = 0; y < window.height; ++y) {
    std::uint32_t* picture = row_of(split.picture.get(), y);
    for (int x = 0; x < window.width; ++x) {
      const std::uint32_t rgb = window.at(x, y) & 0xFFFFFF;
      mask[std::ptrdiff_t(y) * mask_stride + x] = rgb == kSpriteSeeThroughKey ? 0xFF : 0;
      // Pure black is 0 in both surfaces, so neither texture nor picture covers it; 0x010101 is
      // 0xFF in the mask only.
      picture[x] = rgb == kSpriteSeeThroughKey || rgb == kTransparentKey ? 0 : 0xFF000000 | rgb;
    }
  }
  cairo_surface_mark_dirty(split.see_through.get());
  cairo_surface_mark_dirty(split.picture.get());
  return split;
}
