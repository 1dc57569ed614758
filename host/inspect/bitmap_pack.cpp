/*
 * Packs bitmap files into one section and unpacks them again. The writer lays out the directory
 * first, from computed offsets, then appends the data with the same padding rule, so the two
 * passes must stay in step. The reader treats each count, offset and size as unproven until it is
 * checked against the section's length.
 */
#include "host/inspect/bitmap_pack.h"

#include <cstring>
#include <stdexcept>

#include "host/inspect/record_limits.h"

namespace {

constexpr char kMagic[8] = {'G', 'A', 'U', 'G', 'E', 'B', 'M', 'P'};
// The signature's 8 bytes, then version and count at 4 each.
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kEntrySize = 12;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

std::uint32_t get32(std::span<const std::uint8_t> in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(in[at + i]) << (8 * i);
  return v;
}

}  // namespace

std::vector<std::uint8_t> write_bitmap_pack(const BitmapFiles& files) {
  std::vector<std::uint8_t> out(kMagic, kMagic + 8);
  put32(out, kBitmapPackVersion);
  put32(out, std::uint32_t(files.size()));
  std::size_t offset = kHeaderSize + kEntrySize * files.size();
  for (const auto& [id, bytes] : files) {
    // Two files of 5 and 8 bytes: the directory ends at 16 + 24 = 40, the first file takes 40 to
    // 44, and the second starts at 48.
    offset = (offset + 3) & ~std::size_t(3);
    put32(out, std::uint32_t(id));
    put32(out, std::uint32_t(offset));
    put32(out, std::uint32_t(bytes.size()));
    offset += bytes.size();
  }
  for (const auto& [id, bytes] : files) {
    while (out.size() % 4 != 0) out.push_back(0);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

BitmapFiles read_bitmap_pack(std::span<const std::uint8_t> section) {
  if (section.size() < kHeaderSize || std::memcmp(section.data(), kMagic, 8) != 0)
    throw std::runtime_error("bitmap section does not start with its signature");
  if (get32(section, 8) != kBitmapPackVersion) throw std::runtime_error("bitmap section has an unknown format version");
  const std::uint32_t count = get32(section, 12);
  // Checked before the loop, so every directory read in it stays inside the section.
  if (count > kMaxBitmaps || kHeaderSize + std::size_t(count) * kEntrySize > section.size())
    throw std::runtime_error("bitmap section directory runs past the section");
  BitmapFiles files;
  std::size_t total = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = kHeaderSize + std::size_t(i) * kEntrySize;
    const auto id = std::int32_t(get32(section, at));
    const std::size_t offset = get32(section, at + 4), size = get32(section, at + 8);
    // Subtracting avoids a sum that could wrap, and the first test keeps the difference from going
    // below zero. In a 100-byte section, offset 90 with size 20 fails, as only 10 bytes are left.
    if (offset > section.size() || size > section.size() - offset)
      throw std::runtime_error("bitmap " + std::to_string(id) + " lies outside the section");
    // Entries that share bytes would copy a small section many times over.
    total += size;
    // In a 100-byte section, two entries of 60 bytes at offset 40 each fit alone, but their total
    // of 120 is refused.
    if (total > section.size())
      throw std::runtime_error("bitmap " + std::to_string(id) + " shares its bytes with other bitmaps: together they exceed the section");
    // emplace reports false for an id already in the map. Entries may come in any order, as the
    // map sorts them.
    if (!files.emplace(id, std::vector<std::uint8_t>(section.begin() + offset, section.begin() + offset + size)).second)
      throw std::runtime_error("bitmap " + std::to_string(id) + " appears twice");
  }
  return files;
}
