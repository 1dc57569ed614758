#pragma once
// Module bitmaps as cairo surfaces, with the host's colour keys applied: pure
// black is see-through in every element bitmap, and in a sprite's window the
// colour (1, 1, 1) marks where the texture shows.
#include "host/inspect/bitmap.h"
#include "host/draw/cairo_handles.h"

inline constexpr std::uint32_t kTransparentKey = 0x000000;
inline constexpr std::uint32_t kSpriteSeeThroughKey = 0x010101;

// Every pixel opaque except pure black, which is left transparent.
CairoSurface keyed_surface(const Bitmap& bitmap);

struct SpriteWindow {
  CairoSurface see_through;  // A8: opaque where the texture shows
  CairoSurface picture;      // ARGB32: the window's own picture, transparent elsewhere
};
SpriteWindow split_sprite_window(const Bitmap& window);
