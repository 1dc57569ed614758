#pragma once
// How this host lays a sprite's texture behind its window. The records give a
// placement, an anchor, a window reference point and a magnification and leave
// their use to the host; this is the host's reading of them:
//
//  - The window bitmap lies with its top-left pixel on the placement, so window
//    pixel (wx, wy) covers gauge pixel (placement.x + wx, placement.y + wy).
//  - The texture turns about the window's centre pixel: the aircraft symbol's
//    point for the horizon sphere (there it is also the anchor), the ring's own
//    centre for the bank ring, so neither wobbles as it turns.
//  - At zero values the texture's reference pixel lies on the anchor, moved up
//    or down by twice the window reference point's offset from the window's
//    middle row (row 47 of a 93-row window). The texture's reference pixel is
//    (width / 2 - 2, height / 2 - 1): (126, 127) in a 256 x 256 texture.
//    Fitted to the records and the artwork: it puts the ring texture's centre
//    (127, 127) on the ring window's centre pixel (46, 46), and the attitude
//    texture's horizon rows 130-131 at column 126 on the sphere window's rows
//    45-46 at column 46, the aircraft symbol's wing line.
//  - The texture is magnified about its reference pixel, shifted by the
//    horizontal and vertical values (pixels, positive right and down) and then
//    turned about the pivot by the turn value (degrees, positive clockwise).
//    Shifting before turning moves the horizon across itself whatever the bank.
#include "host/inspect/record_view.h"

struct SpriteLayout {
  // All in continuous gauge coordinates: pixel (x, y) spans [x, x + 1) x [y, y + 1).
  double window_x = 0, window_y = 0;      // top-left corner of the window
  double pivot_x = 0, pivot_y = 0;        // what the texture turns about
  double texture_ref_x = 0, texture_ref_y = 0;  // the texture's reference point, in texture coordinates
  double rest_x = 0, rest_y = 0;          // where that point lies at zero values, gauge coordinates
  double magnification_x = 1, magnification_y = 1;
};

SpriteLayout sprite_layout(const RecordView& sprite, int texture_width, int texture_height, int window_width,
                           int window_height);
