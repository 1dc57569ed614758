#include "tools/gauge_art/bmp_writer.h"

#include <map>
#include <stdexcept>

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::vector<std::uint8_t> headers(const RgbImage& image, int bits, std::uint32_t palette_entries) {
  const std::uint32_t row = (std::uint32_t(image.width) * bits / 8 + 3) & ~3u;
  const std::uint32_t pixel_offset = 14 + 40 + palette_entries * 4;
  const std::uint32_t file_size = pixel_offset + row * std::uint32_t(image.height);
  std::vector<std::uint8_t> out;
  out.reserve(file_size);
  out.push_back('B');
  out.push_back('M');
  put32(out, file_size);
  put32(out, 0);
  put32(out, pixel_offset);
  put32(out, 40);
  put32(out, std::uint32_t(image.width));
  put32(out, std::uint32_t(image.height));
  put16(out, 1);
  put16(out, std::uint32_t(bits));
  put32(out, 0);  // uncompressed
  put32(out, row * std::uint32_t(image.height));
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, palette_entries);
  put32(out, 0);
  return out;
}

}  // namespace

std::vector<std::uint8_t> encode_bmp_8bit(const RgbImage& image) {
  // Palette in order of first appearance, so the same picture gives the same bytes.
  std::map<std::uint32_t, std::uint8_t> index_of;
  std::vector<Rgb> palette;
  for (const Rgb& p : image.pixels) {
    const std::uint32_t key = (std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b;
    if (index_of.contains(key)) continue;
    if (palette.size() == 256) throw std::runtime_error("picture holds more than 256 colours");
    index_of[key] = std::uint8_t(palette.size());
    palette.push_back(p);
  }
  palette.resize(256, Rgb{0, 0, 0});
  auto out = headers(image, 8, 256);
  for (const Rgb& c : palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  const int row = (image.width + 3) & ~3;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < row; ++x) {
      if (x < image.width) {
        const Rgb& p = image.at(x, y);
        out.push_back(index_of[(std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b]);
      } else {
        out.push_back(0);
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> encode_bmp_24bit(const RgbImage& image) {
  auto out = headers(image, 24, 0);
  const int row = (image.width * 3 + 3) & ~3;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
    for (int pad = image.width * 3; pad < row; ++pad) out.push_back(0);
  }
  return out;
}
