#pragma once
// Reads back the BMP bytes gauge_art writes, as a host would, so the tests
// check what goes into a module rather than what the drawing code meant.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gauge_art/rgb_image.h"

struct ReadBmp {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t palette_entries = 0;
  std::vector<Rgb> palette;
  RgbImage pixels{0, 0};
};

ReadBmp read_bmp(const std::vector<std::uint8_t>& bytes);  // throws std::runtime_error on a malformed file

// Finished bitmap of one art set's piece, read back from its BMP bytes.
ReadBmp art_bitmap(const std::string& art_set, int id);
