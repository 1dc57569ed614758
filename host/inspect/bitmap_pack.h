#pragma once
// The bitmap resources of a native module: one non-loaded ELF section holding a
// small directory and the BMP files it names. The host reads it from the file,
// without running any module code.
//
//   header   "GAUGEBMP", u32 format version (1), u32 entry count
//   entries  { i32 bitmap id, u32 offset, u32 size } per bitmap, offsets from the
//            start of the section, ascending ids
//   data     the BMP files, each 4-byte aligned
// All numbers little-endian.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

inline constexpr char kBitmapSectionName[] = ".gauge_bitmaps";
inline constexpr std::uint32_t kBitmapPackVersion = 1;

using BitmapFiles = std::map<std::int32_t, std::vector<std::uint8_t>>;

std::vector<std::uint8_t> write_bitmap_pack(const BitmapFiles& files);

// Throws std::runtime_error naming what is wrong with the section's bytes.
BitmapFiles read_bitmap_pack(std::span<const std::uint8_t> section);
