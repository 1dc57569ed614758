/*
 * Turns the bytes of an uncompressed 8-bit or 24-bit BMP into an RGB image with row 0 at the top,
 * and serves the catalogue's bitmaps to the art tests by set name and id. art_bitmap looks the
 * piece up, has it finished into bytes and passes them through read_bmp, so the tests see what a
 * reader of the file would see. Results stay in a cache for the whole run. An unknown name or id,
 * or sizes that disagree, throws.
 */
#include "tests/art/bmp_reader.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "tools/gauge_art/art_catalogue.h"
#include "tools/gauge_art/finished_bitmap.h"

namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  if (at + 4 > b.size()) throw std::runtime_error("BMP cut short");
  // Little-endian. The top byte is widened to unsigned first, since shifting a promoted int by 24
  // could run into its sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Reads four bytes and keeps the lower two, so two more bytes must follow the field.
  return std::uint16_t(u32(b, at) & 0xFFFF);
}

}  // namespace

ReadBmp read_bmp(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') throw std::runtime_error("not a BMP");
  if (u32(bytes, 2) != bytes.size()) throw std::runtime_error("file size field disagrees");
  ReadBmp bmp;
  const std::uint32_t pixel_offset = u32(bytes, 10);
  bmp.width = int(u32(bytes, 18));
  bmp.height = int(u32(bytes, 22));
  bmp.bits_per_pixel = u16(bytes, 28);
  bmp.compression = u32(bytes, 30);
  bmp.palette_entries = u32(bytes, 46);
  for (std::uint32_t i = 0; i < bmp.palette_entries; ++i) {
    const std::size_t at = 54 + 4 * i;
    // Entries are stored as blue, green, red and a fourth byte that is skipped.
    bmp.palette.push_back({bytes.at(at + 2), bytes.at(at + 1), bytes.at(at)});
  }
  // Rows are padded to a multiple of four bytes: 21 pixels of 8 bits take 24 bytes, 135 pixels of
  // 24 bits take 405 and become 408.
  const std::size_t row = (std::size_t(bmp.width) * bmp.bits_per_pixel / 8 + 3) & ~std::size_t(3);
  // The pixel loop indexes the bytes unchecked and relies on this exact match.
  if (pixel_offset + row * bmp.height != bytes.size()) throw std::runtime_error("pixel data size disagrees");
  bmp.pixels = RgbImage(bmp.width, bmp.height);
  for (int y = 0; y < bmp.height; ++y) {
    const std::size_t base = pixel_offset + row * std::size_t(bmp.height - 1 - y);  // bottom-up rows
    for (int x = 0; x < bmp.width; ++x) {
      if (bmp.bits_per_pixel == 8) {
        bmp.pixels.at(x, y) = bmp.palette.at(bytes[base + x]);
      } else {
        const std::size_t at = base + 3 * std::size_t(x);
        bmp.pixels.at(x, y) = {bytes[at + 2], bytes[at + 1], bytes[at]};
      }
    }
  }
  return bmp;
}

ReadBmp art_bitmap(const std::string& art_set, int id) {
  static std::map<std::pair<std::string, int>, ReadBmp> drawn;  // each bitmap is drawn once per test run
  const auto key = std::make_pair(art_set, id);
  if (const auto it = drawn.find(key); it != drawn.end()) return it->second;
  const GaugeArt* art = find_gauge_art(art_set);
  if (art == nullptr) throw std::runtime_error("no art set " + art_set);
  for (const ArtPiece& piece : art->pieces)
    if (piece.id == id) return drawn.emplace(key, read_bmp(finish_bitmap(piece).bmp)).first->second;
  throw std::runtime_error("no bitmap " + std::to_string(id) + " in " + art_set);
}
