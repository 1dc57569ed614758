#include "gauges/adi/art/adi_art.h"

#include "gauges/adi/art/adi_colours.h"

std::vector<ArtPiece> adi_art() {
  return {
      {4096, 145, 145, 8, draw_adi_background, {kAdiNavy}},
      {8192, 256, 256, 8, draw_adi_attitude_texture, {kAdiSky, kAdiHorizonWhite, kAdiGround}},
      {8195, 93, 93, 8, draw_adi_sphere_window, {kAdiSeeThrough, kAdiSymbolOrange, kAdiSymbolEdge}},
      {12288, 256, 256, 8, draw_adi_ring_texture, {kAdiRingTopDark, kAdiRingTopLight, kAdiGround, kAdiPointerWhite}},
      {12291, 93, 93, 8, draw_adi_ring_window, {kAdiSeeThrough}},
  };
}
