#pragma once
// Writes Windows device-independent bitmaps: 8 bits per pixel with a 256-entry
// palette, or 24 bits per pixel; uncompressed, bottom-up rows.
#include <cstdint>
#include <vector>

#include "tools/gauge_art/rgb_image.h"

// Throws std::runtime_error when the picture holds more than 256 colours.
std::vector<std::uint8_t> encode_bmp_8bit(const RgbImage& image);
std::vector<std::uint8_t> encode_bmp_24bit(const RgbImage& image);
