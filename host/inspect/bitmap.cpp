/*
 * Decodes uncompressed 8-bit and 24-bit Windows bitmaps into top-down RGB pixels. Both entry
 * points end in decode: a bare bitmap has its pixels straight after header and palette, while a
 * BMP file says where they start. Sizes are checked before the reads and the allocation that
 * depend on them, and whatever does not fit throws.
 */
#include "host/inspect/bitmap.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "host/inspect/record_limits.h"

namespace {

// Reads little-endian without a bounds check: the caller makes sure that at + 3 is inside.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint16_t(b[at] | b[at + 1] << 8);
}

// An empty second span means that the pixels follow the palette in dib.
Bitmap decode(std::span<const std::uint8_t> dib, std::span<const std::uint8_t> pixel_bytes_or_empty) {
  if (dib.size() < 40) throw std::runtime_error("bitmap header is truncated");
  const std::uint32_t header_size = u32(dib, 0);
  // The header may be longer than the 40 bytes read here; the palette starts after its stated
  // size.
  if (header_size < 40 || header_size > dib.size()) throw std::runtime_error("bitmap header has a bad size");
  const auto width = std::int32_t(u32(dib, 4));
  const auto raw_height = std::int32_t(u32(dib, 8));
  const int bits = u16(dib, 14);
  const std::uint32_t compression = u32(dib, 16);
  const std::uint32_t colours_used = u32(dib, 32);
  // INT32_MIN is refused before std::abs, which has no int to return for it. Other negative
  // heights are valid and mean top-down rows.
  if (width <= 0 || width > kMaxBitmapSide || raw_height == 0 || raw_height == INT32_MIN || std::abs(raw_height) > kMaxBitmapSide)
    throw std::runtime_error("bitmap has a bad size");
  if (compression != 0) throw std::runtime_error("bitmap is compressed");
  if (bits != 8 && bits != 24) throw std::runtime_error("bitmap has " + std::to_string(bits) + " bits per pixel");

  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = std::abs(raw_height);
  bitmap.bits_per_pixel = bits;
  std::size_t at = header_size;
  if (bits == 8) {
    // A count of 0 stands for the full 256 colours.
    bitmap.palette_size = colours_used == 0 ? 256 : int(colours_used);
    if (bitmap.palette_size > 256) throw std::runtime_error("bitmap palette is larger than 256 entries");
    if (at + std::size_t(bitmap.palette_size) * 4 > dib.size()) throw std::runtime_error("bitmap palette is truncated");
    // Entries are stored blue, green, red, unused: bytes 10 20 30 00 in hex become 0x302010.
    for (int i = 0; i < bitmap.palette_size; ++i, at += 4)
      bitmap.palette.push_back(std::uint32_t(dib[at + 2]) << 16 | std::uint32_t(dib[at + 1]) << 8 | dib[at]);
  }
  const std::span<const std::uint8_t> rows = pixel_bytes_or_empty.empty() ? dib.subspan(at) : pixel_bytes_or_empty;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride of
  // 16.
  const std::size_t stride = (std::size_t(width) * std::size_t(bits) / 8 + 3) & ~std::size_t(3);
  // This bounds every row read below, so the loops need no check of their own.
  if (rows.size() < stride * std::size_t(bitmap.height)) throw std::runtime_error("bitmap pixels are truncated");
  bitmap.pixels.resize(std::size_t(width) * std::size_t(bitmap.height));
  for (int y = 0; y < bitmap.height; ++y) {
    // A positive height stores the bottom row first: with 3 rows, output row 0 comes from stored
    // row 2.
    const int source_row = raw_height > 0 ? bitmap.height - 1 - y : y;
    const std::uint8_t* row = rows.data() + stride * std::size_t(source_row);
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb;
      if (bits == 8) {
        const std::uint8_t index = row[x];
        // With a palette of 16 entries, index 15 is the last one accepted.
        if (index >= bitmap.palette_size) throw std::runtime_error("bitmap pixel names a colour past its palette");
        rgb = bitmap.palette[index];
      } else {
        const std::uint8_t* p = row + 3 * x;
        rgb = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
      }
      bitmap.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = rgb;
    }
  }
  return bitmap;
}

}  // namespace

Bitmap decode_dib(std::span<const std::uint8_t> bytes) { return decode(bytes, {}); }

Bitmap decode_bmp_file(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') throw std::runtime_error("not a BMP file");
  const std::uint32_t pixel_offset = u32(bytes, 10);
  if (pixel_offset < 14 || pixel_offset > bytes.size()) throw std::runtime_error("BMP pixel offset is out of the file");
  const auto dib = bytes.subspan(14);
  // An empty span would make decode look for the pixels after the palette, so an offset at the
  // very end of the file is refused here.
  if (bytes.size() - pixel_offset == 0) throw std::runtime_error("bitmap pixels are truncated");
  return decode(dib, bytes.subspan(pixel_offset));
}
