/*
 * Builds a whole BMP file in memory. The two encoders start from the same headers, then append the
 * palette, if there is one, and the padded rows. The headers state the pixel offset and file size
 * in advance, so what an encoder appends must add up to exactly those figures.
 */
#include "tools/gauge_art/bmp_writer.h"

#include <stdexcept>

namespace {

// Low byte first, as BMP requires; bits above the sixteenth are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::vector<std::uint8_t> headers(int width, int height, int bits, std::uint32_t palette_entries) {
  // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes, rounded up to
  // 16.
  const std::uint32_t row = (std::uint32_t(width) * bits / 8 + 3) & ~3u;
  const std::uint32_t pixel_offset = 14 + 40 + palette_entries * 4;
  const std::uint32_t file_size = pixel_offset + row * std::uint32_t(height);
  std::vector<std::uint8_t> out;
  out.reserve(file_size);
  out.push_back('B');
  out.push_back('M');
  put32(out, file_size);
  put32(out, 0);
  put32(out, pixel_offset);
  put32(out, 40);
  put32(out, std::uint32_t(width));
  // A positive height means bottom-up rows, which is why both encoders start at the last y.
  put32(out, std::uint32_t(height));
  put16(out, 1);
  put16(out, std::uint32_t(bits));
  put32(out, 0);  // uncompressed
  put32(out, row * std::uint32_t(height));
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, palette_entries);
  put32(out, 0);
  return out;
}

}  // namespace

std::vector<std::uint8_t> encode_bmp_8bit(const IndexedImage& image) {
  if (image.palette.size() > 256) throw std::runtime_error("palette holds more than 256 colours");
  auto out = headers(image.width, image.height, 8, 256);
  // A shorter palette is filled up with black, because the header has already put the pixels at 14
  // + 40 + 1024 = 1078.
  for (std::size_t i = 0; i < 256; ++i) {
    const Rgb c = i < image.palette.size() ? image.palette[i] : Rgb{0, 0, 0};
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  const int row = (image.width + 3) & ~3;
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < row; ++x) out.push_back(x < image.width ? image.indices[std::size_t(y) * image.width + x] : 0);
  return out;
}

std::vector<std::uint8_t> encode_bmp_24bit(const RgbImage& image) {
  auto out = headers(image.width, image.height, 24, 0);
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
