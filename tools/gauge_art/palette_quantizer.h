#pragma once
// Reduces a picture to at most 256 colours for an 8-bit bitmap, the same way
// every run. Reserved colours (pure black, see-through keys, named colours)
// keep their exact value and are given only to pixels of exactly that colour,
// so no blend is ever rounded onto them.
#include <cstdint>
#include <vector>

#include "tools/gauge_art/rgb_image.h"

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;            // at most 256 colours
  std::vector<std::uint8_t> indices;   // row-major, top row first

  Rgb colour_at(int x, int y) const { return palette[indices[std::size_t(y) * width + x]]; }
};

// Throws std::invalid_argument when more than 256 colours are reserved.
IndexedImage quantize(const RgbImage& image, const std::vector<Rgb>& reserved);
