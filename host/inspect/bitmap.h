#pragma once
// A decoded module bitmap: what the resource held, and its pixels as RGB.
#include <cstdint>
#include <span>
#include <vector>

struct Bitmap {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;  // 8 (palette) or 24
  int palette_size = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> pixels;   // 0x00RRGGBB, row-major, top row first

  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// A BMP file (with its 14-byte file header). Throws std::runtime_error.
Bitmap decode_bmp_file(std::span<const std::uint8_t> bytes);
// A device-independent bitmap as a Windows bitmap resource holds it (no file header).
Bitmap decode_dib(std::span<const std::uint8_t> bytes);
