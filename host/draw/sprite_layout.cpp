#include "host/sprite_layout.h"

SpriteLayout sprite_layout(const SpriteElement& sprite, int texture_width, int texture_height, int window_width,
                           int window_height) {
  const ElementBase& base = sprite.base;
  SpriteLayout layout;
  layout.window_x = base.placement.x;
  layout.window_y = base.placement.y;
  // Pixel centres throughout: + 0.5.
  layout.pivot_x = base.placement.x + (window_width - 1) / 2 + 0.5;
  layout.pivot_y = base.placement.y + (window_height - 1) / 2 + 0.5;
  layout.texture_ref_x = texture_width / 2 - 2 + 0.5;
  layout.texture_ref_y = texture_height / 2 - 1 + 0.5;
  const int middle_row = (window_height + 1) / 2;
  layout.rest_x = base.anchor.x + 0.5;
  layout.rest_y = base.anchor.y + 2 * (sprite.window_reference.y - middle_row) + 0.5;
  layout.magnification_x = sprite.magnification_x;
  layout.magnification_y = sprite.magnification_y;
  return layout;
}
