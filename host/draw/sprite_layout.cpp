/*
 * Derives the geometry of a turning texture from a sprite's record and the sizes of its two
 * bitmaps; the integer divisions pick whole pixels, and the added halves move to their centres.
 */
#include "host/draw/sprite_layout.h"

#include "host/inspect/record_limits.h"

SpriteLayout sprite_layout(const RecordView& sprite, int texture_width, int texture_height, int window_width,
                           int window_height) {
  const PixelPoint placement = bounded(sprite.point(kElementBaseLayout.placement));
  const PixelPoint anchor = bounded(sprite.point(kElementBaseLayout.anchor));
  SpriteLayout layout;
  layout.window_x = placement.x;
  layout.window_y = placement.y;
  // Pixel centres throughout: + 0.5.
  layout.pivot_x = placement.x + (window_width - 1) / 2 + 0.5;
  // A window 93 rows high gives 92 / 2 = 46, its middle row; an even height takes the upper of the
  // two middle rows.
  layout.pivot_y = placement.y + (window_height - 1) / 2 + 0.5;
  layout.texture_ref_x = texture_width / 2 - 2 + 0.5;
  layout.texture_ref_y = texture_height / 2 - 1 + 0.5;
  // Counted from 1, unlike the pivot's row: 47 for 93 rows. A reference row of 50 then rests the
  // texture 2 * 3 = 6 pixels lower.
  const int middle_row = (window_height + 1) / 2;
  layout.rest_x = anchor.x + 0.5;
  layout.rest_y = anchor.y + 2 * (bounded(sprite.point(kSpriteLayout.window_reference)).y - middle_row) + 0.5;
  layout.magnification_x = sprite.real32(kSpriteLayout.magnification_x);
  layout.magnification_y = sprite.real32(kSpriteLayout.magnification_y);
  return layout;
}
