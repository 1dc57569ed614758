#pragma once
// One bitmap of a gauge: its resource id, size, depth, the routine that draws
// it, and the colours that must come out exact in its palette.
#include <vector>

#include "tools/gauge_art/rgb_image.h"

struct ArtPiece {
  int id;
  int width;
  int height;
  int bits_per_pixel;  // 8 (palette) or 24
  void (*draw)(RgbImage& image);
  std::vector<Rgb> exact_colours;  // 8-bit only; pure black is always exact
};

inline constexpr Rgb kPureBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
