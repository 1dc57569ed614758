#pragma once
// A drawn picture: straight (not premultiplied) RGBA pixels, top row first.
#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), 0) {}

  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  int alpha(int x, int y) const { return int(at(x, y) >> 24); }
  int red(int x, int y) const { return int(at(x, y) >> 16 & 0xFF); }
  int green(int x, int y) const { return int(at(x, y) >> 8 & 0xFF); }
  int blue(int x, int y) const { return int(at(x, y) & 0xFF); }
};

// Replaces the file only with a whole picture (host/inspect/replacement_file.h).
// Throws FileWriteError when the file cannot be written, std::runtime_error when
// the picture cannot be encoded.
void write_png(const RgbaImage& image, const std::string& path);
// Throws std::runtime_error when the file cannot be read.
RgbaImage read_png(const std::string& path);
