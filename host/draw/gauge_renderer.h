#pragma once
// Draws an installed gauge as the simulator's panel would: the background, then
// every element in tree order, from the module's records and bitmaps and the
// values the host computed at its last update. GaugePainter (gauge_painter.h)
// keeps the picture and redraws only what changed from one paint to the next,
// through the same per-element drawing (gauge_layers.h).
//
// The picture is the background bitmap's size, and the gauge's pixel frame is
// the background's own frame: image pixel (x, y) is frame point (x, y). The
// root's placement says where the whole gauge sits on a panel, so a single gauge
// is drawn without it (the fuel flow dial, placed at (9, 0), has its marks at
// its scale's dial points in its own pixels, and its needle points at them).
//
// In every element bitmap pure black (0, 0, 0) is see-through. Paint flags are
// not consulted: every element is drawn. Needles turn about their anchor to the
// host's angle (degrees clockwise from straight up; needle bitmaps point right),
// filtered. Sprites: see sprite_layout.h. Strings: see string_drawing.h. Icons
// show the picture the host picked, clipped to the picture like everything else.
//
// Failed systems, by the response the host gave the element (element_state.h):
//   freeze - drawn with the values it showed when the system failed;
//   hide   - the element is not drawn (its children follow their own lists);
//   rest   - drawn at rest: a needle on its first scale entry, a sprite at zero;
//   blank  - a string's box without text, an icon without a picture.
#include <vector>

#include "host/draw/rgba_image.h"
#include "host/run/gauge_scene.h"

struct RenderOptions {
  // The elements to draw, by index in walking order; empty draws every one.
  std::vector<int> elements;
};

// Throws std::logic_error before install, std::runtime_error when a bitmap an
// element names is missing or an element cannot be drawn (the drawing library's
// error, with the element).
RgbaImage render_gauge(const GaugeScene& gauge, const RenderOptions& options = {});
