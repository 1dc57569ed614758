#pragma once
// Structure-aware mutation of module files. Byte-level mutation seldom finds a
// size bomb: it needs one number of a header, a table or a record set to a value
// that nothing bounds. This mutator knows where a module file keeps its numbers
// (ELF and PE headers, section and segment tables, symbols, relocations, the
// dynamic segment, export, import, resource and relocation directories, the
// bitmap pack and the BMP headers in it) and, on request, the module's records
// found by decoding them, and sets one such number to a value that tests a
// bound: zero, one, the limits of its width, the file's size, a neighbour's
// value, a near miss.
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

struct NumberSpot {
  std::size_t offset;  // in the file
  std::size_t width;   // 1, 2, 4 or 8 bytes, little-endian
};

// The numbers of the file's own structures; nothing when the bytes are no module file.
std::vector<NumberSpot> module_header_spots(std::span<const std::uint8_t> bytes);
// The words of the records the file's Linkage and ImportTable lead to, as far as they decode.
std::vector<NumberSpot> module_record_spots(std::span<const std::uint8_t> bytes);

// Sets one number of spots in data to a boundary value; returns false when there is none.
bool mutate_number(std::uint8_t* data, std::size_t size, const std::vector<NumberSpot>& spots, std::mt19937_64& random);
