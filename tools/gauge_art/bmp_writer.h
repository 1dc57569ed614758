#pragma once
// Writes Windows device-independent bitmaps: 8 bits per pixel with a 256-entry
// palette, or 24 bits per pixel; uncompressed, bottom-up rows.
#include <cstdint>
#include <vector>

#include "tools/gauge_art/palette_quantizer.h"
#include "tools/gauge_art/rgb_image.h"

std::vector<std::uint8_t> encode_bmp_8bit(const IndexedImage& image);
std::vector<std::uint8_t> encode_bmp_24bit(const RgbImage& image);
