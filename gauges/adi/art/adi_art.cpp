/*
 * Lists the gauge's five bitmaps, tying each id and size to its painting function and named
 * colours.
 */
#include "gauges/adi/art/adi_art.h"

#include "frame/bitmap_ids.h"
#include "gauges/adi/art/adi_colours.h"

std::vector<ArtPiece> adi_art() {
  // Each 256-pixel texture is followed by its 93-pixel window, whose id derives from the texture's
  // through paired_bitmap.
  return {
      {kBackgroundBitmap, 145, 145, 8, draw_adi_background, {kAdiNavy}},
      {kFirstElementBitmap, 256, 256, 8, draw_adi_attitude_texture, {kAdiSky, kAdiHorizonWhite, kAdiGround}},
      {paired_bitmap(kFirstElementBitmap), 93, 93, 8, draw_adi_sphere_window,
       {kAdiSeeThrough, kAdiSymbolOrange, kAdiSymbolEdge}},
      {kSecondSpriteBitmap, 256, 256, 8, draw_adi_ring_texture,
       {kAdiRingTopDark, kAdiRingTopLight, kAdiGround, kAdiPointerWhite}},
      {paired_bitmap(kSecondSpriteBitmap), 93, 93, 8, draw_adi_ring_window, {kAdiSeeThrough}},
  };
}
