/*
 * Finds the numbers in a module file that steer its readers, such as offsets, counts and sizes,
 * and overwrites one with a value likely to sit on a boundary. module_header_spots walks the ELF
 * or PE headers straight from the bytes, so it still works on damaged files; module_record_spots
 * needs a module that decodes, and maps its records back to file offsets. Both return spots, each
 * a file offset and a width, from which mutate_number picks one at random.
 */
#include "fuzz/module_mutator.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "host/inspect/bitmap_pack.h"
#include "host/inspect/element_kinds.h"
#include "host/inspect/module_file.h"

namespace {

// Bounded little-endian reads over bytes that may be damaged: 0 past the end.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> b) : b_(b) {}
  std::uint64_t get(std::uint64_t at, std::size_t width) const {
    // Compares by subtraction, since at + width could wrap for a huge offset. With 10 bytes, a
    // read of 4 at 8 gives 0, because only 2 remain.
    if (at > b_.size() || width > b_.size() - at) return 0;
    std::uint64_t v = 0;
    std::memcpy(&v, b_.data() + at, width);
    return v;
  }
  bool fits(std::uint64_t at, std::uint64_t size) const { return at <= b_.size() && size <= b_.size() - at; }
  std::size_t size() const { return b_.size(); }

 private:
  std::span<const std::uint8_t> b_;
};

// Spots are gathered with a cap, so that a damaged table cannot make the mutator itself slow.
constexpr std::size_t kMaxSpots = 1 << 16;

class Spots {
 public:
  explicit Spots(const Bytes& b) : b_(b) {}
  // Drops a spot that does not fit in the file or comes after the cap, so the walkers can pass
  // offsets taken from damaged headers unchecked.
  void add(std::uint64_t at, std::size_t width) {
    if (out.size() < kMaxSpots && b_.fits(at, width)) out.push_back({std::size_t(at), width});
  }
  std::vector<NumberSpot> out;

 private:
  const Bytes& b_;
};

// Offsets count from the start of the 14-byte BMP file header, even where the caller's bitmap has
// none.
void bmp_spots(Spots& s, std::uint64_t at) {
  for (const auto& [offset, width] : {std::pair<int, int>{2, 4}, {10, 4}, {14, 4}, {18, 4}, {22, 4}, {28, 2}, {30, 4}, {46, 4}})
    s.add(at + std::uint64_t(offset), std::size_t(width));
}

void elf_spots(const Bytes& b, Spots& s) {
  for (const auto& [at, width] : {std::pair<int, int>{32, 8}, {40, 8}, {54, 2}, {56, 2}, {58, 2}, {60, 2}, {62, 2}}) s.add(std::uint64_t(at), std::size_t(width));
  const std::uint64_t phoff = b.get(32, 8), phnum = b.get(56, 2), shoff = b.get(40, 8), shnum = b.get(60, 2);
  // The caps here and below bound the work when a damaged count claims thousands of entries.
  for (std::uint64_t i = 0; i < std::min<std::uint64_t>(phnum, 64); ++i)
    for (const auto& [at, width] : {std::pair<int, int>{0, 4}, {4, 4}, {8, 8}, {16, 8}, {32, 8}, {40, 8}})
      s.add(phoff + i * 56 + std::uint64_t(at), std::size_t(width));
  // The section header that describes the section names, found through the index at 62; headers
  // are 64 bytes each.
  const std::uint64_t names = shoff + b.get(62, 2) * 64;
  for (std::uint64_t i = 0; i < std::min<std::uint64_t>(shnum, 128); ++i) {
    const std::uint64_t sh = shoff + i * 64;
    for (const auto& [at, width] : {std::pair<int, int>{0, 4}, {4, 4}, {16, 8}, {24, 8}, {32, 8}, {40, 4}, {56, 8}})
      s.add(sh + std::uint64_t(at), std::size_t(width));
    const std::uint64_t type = b.get(sh + 4, 4), offset = b.get(sh + 24, 8), size = b.get(sh + 32, 8);
    // The header's own fields are already added; only the walk through the contents needs them to
    // lie in the file.
    if (!b.fits(offset, size)) continue;
    // Adds the given fields of each whole entry in the section, up to 512; a partial entry at the
    // end is left out by the division.
    auto entries = [&](std::uint64_t entry, std::initializer_list<std::pair<int, int>> fields) {
      for (std::uint64_t e = 0; e < std::min<std::uint64_t>(size / entry, 512); ++e)
        for (const auto& [at, width] : fields) s.add(offset + e * entry + std::uint64_t(at), std::size_t(width));
    };
    if (type == SHT_DYNSYM) entries(24, {{0, 4}, {4, 1}, {6, 2}, {8, 8}, {16, 8}});
    // The 8-byte info word is offered as two halves: in little-endian ELF64 the type is the low
    // one and the symbol index the high one, so each can change alone.
    if (type == SHT_RELA) entries(24, {{0, 8}, {8, 4}, {12, 4}, {16, 8}});
    if (type == SHT_DYNAMIC) entries(16, {{0, 8}, {8, 8}});
    // The bitmap pack: its count, its directory, the BMP headers it points at.
    const std::uint64_t name = b.get(sh, 4), name_table = b.get(names + 24, 8);
    const std::string wanted(kBitmapSectionName);
    if (b.fits(name_table + name, wanted.size() + 1) && b.get(offset, 8) == 0x504D424547554147ull) {
      s.add(offset + 12, 4);
      const std::uint64_t count = std::min<std::uint64_t>(b.get(offset + 12, 4), 256);
      for (std::uint64_t e = 0; e < count; ++e) {
        // Directory entries are 12 bytes after a 16-byte head, so entry 2 starts 40 bytes into the
        // section. Its second word is the bitmap's offset from the section's start.
        const std::uint64_t entry = offset + 16 + e * 12;
        s.add(entry, 4), s.add(entry + 4, 4), s.add(entry + 8, 4);
        bmp_spots(s, offset + b.get(entry + 4, 4));
      }
    }
  }
}

void pe_spots(const Bytes& b, Spots& s) {
  s.add(0x3C, 4);
  const std::uint64_t pe = b.get(0x3C, 4), coff = pe + 4, optional = coff + 20;
  for (const auto& [at, width] : {std::pair<int, int>{0, 2}, {2, 2}, {16, 2}, {18, 2}}) s.add(coff + std::uint64_t(at), std::size_t(width));
  const bool plus = b.get(optional, 2) == 0x20B;
  for (const auto& [at, width] : {std::pair<int, int>{0, 2}, {16, 4}, {24, 8}, {28, 4}, {56, 4}, {60, 4}})
    s.add(optional + std::uint64_t(at), std::size_t(width));
  // PE32+ has a longer optional header, so its directories start at 112 instead of 96; the
  // directory count is the word just before them.
  const std::uint64_t directories = optional + (plus ? 112 : 96);
  s.add(optional + (plus ? 108 : 92), 4);
  for (std::uint64_t d = 0; d < 16; ++d) s.add(directories + d * 8, 4), s.add(directories + d * 8 + 4, 4);
  const std::uint64_t sections = b.get(coff + 2, 2), table = optional + b.get(coff + 16, 2);
  struct Section { std::uint64_t address, size, offset; };
  std::vector<Section> list;
  for (std::uint64_t i = 0; i < std::min<std::uint64_t>(sections, 96); ++i) {
    const std::uint64_t at = table + i * 40;
    for (int field : {8, 12, 16, 20, 36}) s.add(at + std::uint64_t(field), 4);
    list.push_back({b.get(at + 12, 4), b.get(at + 16, 4), b.get(at + 20, 4)});
  }
  // Turns an image address into a file offset through the section that holds it. With a section at
  // 0x1000, of 0x200 bytes in the file at 0x400, address 0x1010 gives 0x410; an address outside
  // the sections' file bytes gives all ones.
  auto file_of = [&](std::uint64_t address) -> std::uint64_t {
    for (const Section& section : list)
      if (address >= section.address && address - section.address < section.size) return section.offset + address - section.address;
    return ~std::uint64_t(0);
  };
  // Export directory, import descriptors, resource tree, base relocation blocks.
  const std::uint64_t exports = file_of(b.get(directories, 4));
  for (int field : {20, 24, 28, 32, 36}) s.add(exports + std::uint64_t(field), 4);
  const std::uint64_t imports = file_of(b.get(directories + 8, 4));
  for (std::uint64_t i = 0; i < 16 && b.fits(imports + i * 20, 20); ++i)
    for (int field : {0, 12, 16}) s.add(imports + i * 20 + std::uint64_t(field), 4);
  const std::uint64_t resources = file_of(b.get(directories + 16, 4));
  std::vector<std::uint64_t> directories_to_visit{0};
  // A worklist instead of recursion, with offsets relative to the resource root. The loop indexes
  // because the vector grows inside it, and the limit of 256 ends a tree whose directory points
  // back at itself.
  for (std::size_t v = 0; v < directories_to_visit.size() && v < 256; ++v) {
    const std::uint64_t dir = resources + directories_to_visit[v];
    s.add(dir + 12, 2), s.add(dir + 14, 2);
    const std::uint64_t count = std::min<std::uint64_t>(b.get(dir + 12, 2) + b.get(dir + 14, 2), 64);
    for (std::uint64_t e = 0; e < count; ++e) {
      const std::uint64_t entry = dir + 16 + e * 8;
      s.add(entry, 4), s.add(entry + 4, 4);
      const std::uint64_t target = b.get(entry + 4, 4);
      // The high bit marks a subdirectory; without it the target is a data entry, whose first word
      // is the image address of the data.
      if (target & 0x80000000u) {
        directories_to_visit.push_back(target & 0x7FFFFFFFu);
      } else {
        s.add(resources + target, 4), s.add(resources + target + 4, 4);
        bmp_spots(s, file_of(b.get(resources + target, 4)) - 14);  // a DIB: the BMP file header's 14 bytes are absent
      }
    }
  }
  const std::uint64_t relocations = file_of(b.get(directories + 40, 4));
  // Each block's size leads to the next. A size under the 8-byte block header ends the walk; a
  // zero would otherwise leave it standing still.
  for (std::uint64_t at = relocations, i = 0; i < 64 && b.get(at + 4, 4) >= 8; at += b.get(at + 4, 4), ++i)
    s.add(at, 4), s.add(at + 4, 4), s.add(at + 8, 2);
}

}  // namespace

std::vector<NumberSpot> module_header_spots(std::span<const std::uint8_t> bytes) {
  const Bytes b(bytes);
  Spots s(b);
  // The first bytes choose the walker; a file that is neither ELF nor PE yields an empty list.
  if (b.get(0, 4) == 0x464C457F) elf_spots(b, s);
  else if (b.get(0, 2) == 0x5A4D) pe_spots(b, s);
  return s.out;
}

// Decodes the module, collects the address range of each record and pointer list, then cuts the
// ranges into 4-byte words. A 64-bit pointer thus gives two spots, and its halves change
// separately.
std::vector<NumberSpot> module_record_spots(std::span<const std::uint8_t> bytes) {
  std::vector<NumberSpot> out;
  try {
    const auto file = ModuleFile::parse({bytes.begin(), bytes.end()}, "fuzz.gau");
    std::uint64_t linkage = 0, import_table = 0;
    for (const ModuleExport& e : file->exports()) {
      if (e.name == "Linkage") linkage = e.address;
      if (e.name == "ImportTable") import_table = e.address;
    }
    const StaticModule records = decode_records(*file, linkage, import_table, "fuzz.gau");
    std::vector<std::pair<std::uint64_t, std::size_t>> ranges;
    const std::size_t width = records.pointer_size;
    ranges.emplace_back(records.linkage.address(), kLinkageLayout.size.bytes(width));
    ranges.emplace_back(records.import_table_address, kImportEntryLayout.size.bytes(width) * records.import_table.size());
    ranges.emplace_back(records.descriptor.address(), kDescriptorLayout.size.bytes(width));
    for (const DecodedElement& e : records.elements) {
      ranges.emplace_back(e.address(), e.record.layout().bytes(width));
      if (const ModuleAddress children = e.record.address(kElementBaseLayout.children); children != 0)
        ranges.emplace_back(children, width * (e.children.size() + 1));
      if (const ModuleAddress failures = e.record.address(kElementBaseLayout.failures); failures != 0)
        ranges.emplace_back(failures, kFailureLayout.size.bytes(width) * e.failures.size());
    }
    const Bytes b(bytes);
    for (const auto& [address, size] : ranges) {
      for (std::uint64_t at = address; at + 4 <= address + size; at += 4) {
        // Where the image's word lies in the file: by the section or load segment that holds it.
        std::optional<std::size_t> offset;
        if (const PeFile* pe = file->pe()) {
          const PeSection* s = pe->section_at(std::uint32_t(at));
          // The word must lie within the section's file bytes; the zero-filled part beyond them
          // has no place in the file.
          if (s != nullptr && at - s->address + 4 <= s->file_size) offset = s->file_offset + (at - s->address);
        } else {
          for (std::uint64_t ph = 0; ph < std::min<std::uint64_t>(b.get(56, 2), 64); ++ph) {
            const std::uint64_t p = b.get(32, 8) + ph * 56;
            const std::uint64_t vaddr = b.get(p + 16, 8), offset_in_file = b.get(p + 8, 8), filesz = b.get(p + 32, 8);
            // With a segment at 0x2000 holding 0x100 bytes from file offset 0x1000, the word at
            // 0x20FC is the last that fits and maps to 0x10FC.
            if (b.get(p, 4) == PT_LOAD && at >= vaddr && at - vaddr + 4 <= filesz) offset = offset_in_file + (at - vaddr);
          }
        }
        if (offset && b.fits(*offset, 4) && out.size() < kMaxSpots) out.push_back({*offset, 4});
      }
    }
  } catch (const std::exception&) {
    // records that do not decode offer no spots
  }
  return out;
}

// Returns false and leaves the data alone when there are no spots or the chosen one lies outside
// the data. True means a number was written, which may equal the old one.
bool mutate_number(std::uint8_t* data, std::size_t size, const std::vector<NumberSpot>& spots, std::mt19937_64& random) {
  if (spots.empty()) return false;
  const NumberSpot spot = spots[random() % spots.size()];
  if (spot.offset > size || spot.width > size - spot.offset) return false;
  std::uint64_t current = 0;
  std::memcpy(&current, data + spot.offset, spot.width);
  // The largest value of this width, also used as a mask. Width 8 is set apart because shifting a
  // 64-bit number by 64 is undefined.
  const std::uint64_t top = spot.width == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * spot.width)) - 1;
  const std::uint64_t other_at = spots[random() % spots.size()].offset;
  std::uint64_t other = 0;
  // Lets one field take on another's bytes, such as an offset in place of a count; it stays 0 when
  // fewer than 8 bytes remain there.
  if (other_at + 8 <= size) std::memcpy(&other, data + other_at, 8);
  const std::uint64_t candidates[] = {
      0, 1, 2, 3, 4, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
      top, top - 1, top >> 1, (top >> 1) + 1, size, size / 2, size - 1, current + 1, current - 1, current * 2,
      current * 16, current * 256, current + 8, current - 8, current ^ (std::uint64_t(1) << (random() % (8 * spot.width))),
      other, std::uint64_t(random())};
  // The mask cuts the candidate to the field's width: a file size of 300 becomes 44 in a one-byte
  // field, and 0 - 1 becomes the largest value.
  const std::uint64_t value = candidates[random() % std::size(candidates)] & top;
  std::memcpy(data + spot.offset, &value, spot.width);
  return true;
}
