#pragma once
// A drawn bitmap as it goes into a module: its BMP bytes, and the picture those
// bytes show (after the palette reduction of 8-bit bitmaps).
#include <cstdint>
#include <vector>

#include "tools/gauge_art/art_piece.h"

struct FinishedBitmap {
  RgbImage shown;
  std::vector<std::uint8_t> bmp;
};

FinishedBitmap finish_bitmap(const ArtPiece& piece);
