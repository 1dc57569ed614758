// A malformed, truncated or foreign module file gives a clear error naming the
// file and the record at fault, never a crash; reading it never runs it.
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "host/inspect/module_error.h"
#include "host/inspect/module_file.h"
#include "host/inspect/pe_file.h"
#include "host/inspect/static_module.h"
#include "host/load/record_check.h"
#include "tests/static_decode/module_bytes.h"
#include "tests/support/expect_error.h"

namespace {

// The 32-bit Windows EPR module, or empty when the Windows build has not run.
std::string windows_epr() {
  // With no build the list is empty and the loop does nothing; the empty path returned is what the
  // tests take as the sign to skip.
  for (const auto& path : windows_modules_in(WINDOWS_X86_DIR))
    if (path.filename() == "EPR.gau") return path.string();
  return {};
}

std::string windows_altitude_selector() {
  for (const auto& path : windows_modules_in(WINDOWS_X86_DIR))
    if (path.filename() == "PEX3.AltSelector.gau") return path.string();
  return {};
}

// Functions rather than constants, so they fit the module field of FailureCase beside the Windows
// lookups that search a folder.
std::string native_epr() { return EPR_MODULE_PATH; }
std::string native_adi() { return ADI_MODULE_PATH; }
std::string native_altitude_selector() { return ALTITUDE_SELECTOR_MODULE_PATH; }

// Where a native module's section header lies in its file: the first of the type, or of the name.
std::size_t elf_section_header(const std::vector<std::uint8_t>& b, std::uint32_t type, const std::string& name = "") {
  Elf64_Ehdr header;
  // Headers are copied out with memcpy because a byte buffer promises no alignment for the ELF
  // structures.
  std::memcpy(&header, b.data(), sizeof header);
  Elf64_Shdr names;
  // Section names are offsets into a string section of their own; e_shstrndx says which header
  // describes it.
  std::memcpy(&names, b.data() + header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr), sizeof names);
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const std::size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
    Elf64_Shdr section;
    std::memcpy(&section, b.data() + at, sizeof section);
    const char* section_name = reinterpret_cast<const char*>(b.data() + names.sh_offset + section.sh_name);
    // Returns the file offset of the header, not of the section's contents, so callers can add an
    // offsetof to reach a field. An empty name accepts the first section of the type.
    if (section.sh_type == type && (name.empty() || name == section_name)) return at;
  }
  throw std::runtime_error("no such section");
}

template <typename T>
void put(std::vector<std::uint8_t>& b, std::size_t at, T value) {
  // Overwrites in place and never grows the buffer: at plus the value's size must lie within it.
  std::memcpy(b.data() + at, &value, sizeof value);
}
template <typename T>
T get(const std::vector<std::uint8_t>& b, std::size_t at) {
  T value;
  std::memcpy(&value, b.data() + at, sizeof value);
  return value;
}


const StaticModule& decoded(const std::string& path) {
  // Each intact module is decoded once per path. References handed out stay valid as the cache
  // grows, because a std::map does not move its entries; the damages rely on that when they hold
  // on to an element.
  static std::map<std::string, StaticModule> cache;
  auto it = cache.find(path);
  if (it == cache.end()) it = cache.emplace(path, decode_module_file(*ModuleFile::read(path))).first;
  return it->second;
}

// The first element of a kind, as decoded from the intact module.
const DecodedElement& first_element(const std::string& path, std::uint32_t kind) {
  for (const DecodedElement& e : decoded(path).elements)
    if (e.kind() == kind) return e;
  throw std::runtime_error("no such element in " + path);
}

// Damages a copy of a module; the case is skipped when the module is not built.
using Damage = std::function<void(const std::string& path, std::vector<std::uint8_t>& bytes)>;

// One row of the table. A null damage passes the module on as it is, for files that are at fault
// already; record and problem are matched as parts of the error's texts, not as whole texts.
struct FailureCase {
  const char* name;
  std::function<std::string()> module;  // the module to damage, or empty: bytes made from nothing
  Damage damage;
  const char* record;   // the record the error names
  const char* problem;  // words the problem contains
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// The pointer size picks the 32-bit or 64-bit offset of a field, so one damage serves both Windows
// and native modules.
std::size_t layout_pointer(const std::string& path) { return decoded(path).pointer_size; }

std::vector<FailureCase> failure_cases() {
  const auto text = [](const std::string&, std::vector<std::uint8_t>& b) { b = {'h', 'e', 'l', 'l', 'o', '\n'}; };
  // A third of the file keeps the headers at its start while sections they describe now end beyond
  // it.
  const auto truncate = [](const std::string&, std::vector<std::uint8_t>& b) { b.resize(b.size() / 3); };
  // The word at 0x3C, which locates the PE header, stays zero and so leads back to the MZ bytes,
  // where no PE signature stands.
  const auto dos_header_only = [](const std::string&, std::vector<std::uint8_t>& b) { b.assign(64, 0), b[0] = 'M', b[1] = 'Z'; };
  const auto arm64 = [](const std::string&, std::vector<std::uint8_t>& b) {
    std::uint32_t pe_at = 0;
    std::memcpy(&pe_at, b.data() + 0x3C, 4);
    // The machine field follows the 4-byte signature; 64 AA in little-endian order is 0xAA64,
    // ARM64.
    b[pe_at + 4] = 0x64, b[pe_at + 5] = 0xAA;
  };
  // Bytes 18 and 19 are e_machine in the ELF header; 3 is EM_386, the 32-bit x86 machine.
  const auto x86_elf = [](const std::string&, std::vector<std::uint8_t>& b) { b[18] = 3, b[19] = 0; };
  const auto rename_linkage = [](const std::string&, std::vector<std::uint8_t>& b) {
    const std::string name("Linkage");
    const auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
    ASSERT_NE(at, b.end());
    // Changes the last letter, giving LinkagX. The length stays the same, so nothing else in the
    // file moves and the missing export is the one fault.
    at[6] = 'X';
  };
  const auto scale_outside = [](const std::string& path, std::vector<std::uint8_t>& b) {
    // Element 1 is the needle in the EPR module. Its place comes from the intact file's decoding,
    // as the damaged bytes are never decoded here.
    repoint(b, decoded(path).elements.at(1).address() + kNeedleLayout.scale.at(layout_pointer(path)), 0x7FFF0000);
  };
  // The needle's failure list moved onto a kilobyte of nonzero bytes in the dial's pixels: no terminator.
  const auto failures_without_end = [](const std::string& path, std::vector<std::uint8_t>& b) {
    const PeFile pe = PeFile::parse(b, path);
    for (const PeResource& r : pe.resources()) {
      if (r.type != kResourceBitmap || r.id != 0x1000) continue;
      // Starts 2048 bytes into the bitmap. Filled with ones, each 4-byte word reads 0x01010101, so
      // a reader looking for a zero word finds none in this stretch.
      std::fill_n(b.begin() + std::ptrdiff_t(file_offset_of(b, r.address + 2048)), 1024, std::uint8_t(1));
      repoint(b, decoded(path).elements.at(1).address() + kElementBaseLayout.failures.at(layout_pointer(path)), r.address + 2048);
      return;
    }
    // Reached only when no bitmap has the wanted id, as the loop returns after the first damage.
    FAIL() << "no dial bitmap";
  };
  const auto scale_too_long = [](const std::string& path, std::vector<std::uint8_t>& b) {
    // Claims 268,435,456 scale entries while the table itself stays intact, so the length alone
    // has to be refused.
    const std::uint32_t length = 0x10000000;
    std::memcpy(b.data() + file_offset_of(b, decoded(path).elements.at(1).address() + kNeedleLayout.scale_length.at(layout_pointer(path))), &length, 4);
  };
  // Counts and sizes that nothing bounded: each made the reader spin or allocate without end.
  const auto section_count_bomb = [](const std::string&, std::vector<std::uint8_t>& b) {
    // 0xFFFF is the largest count the 16-bit field can hold, the 65535 in the expected message.
    put<std::uint16_t>(b, offsetof(Elf64_Ehdr, e_shnum), 0xFFFF);
  };
  const auto symbol_table_twice = [](const std::string&, std::vector<std::uint8_t>& b) {
    // Retypes the header of .dynstr, which leaves the module with two sections that claim to be
    // the dynamic symbol table.
    put<std::uint32_t>(b, elf_section_header(b, SHT_STRTAB, ".dynstr") + offsetof(Elf64_Shdr, sh_type), SHT_DYNSYM);
  };
  const auto symbol_count_bomb = [](const std::string&, std::vector<std::uint8_t>& b) {
    const std::size_t header = elf_section_header(b, SHT_DYNSYM);
    // Stretches the table exactly to the end of the file, so it still lies inside and the count
    // limit must catch it. With 200,000 bytes and the table at 1,000, the size becomes 199,000, or
    // 8,291 whole symbols of 24 bytes, above 4096.
    put<std::uint64_t>(b, header + offsetof(Elf64_Shdr, sh_size), b.size() - get<std::uint64_t>(b, header + offsetof(Elf64_Shdr, sh_offset)));
  };
  const auto segment_size_bomb = [](const std::string&, std::vector<std::uint8_t>& b) {
    const auto header = get<Elf64_Ehdr>(b, 0);
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
      const std::size_t at = header.e_phoff + i * sizeof(Elf64_Phdr);
      if (get<Elf64_Phdr>(b, at).p_type != PT_LOAD) continue;
      // Claims 1 TiB of memory. ELF lets a segment be larger in memory than in the file, so the
      // file's own size cannot refute the value.
      put<std::uint64_t>(b, at + offsetof(Elf64_Phdr, p_memsz), std::uint64_t(1) << 40);
      return;
    }
  };
  const auto image_size_bomb = [](const std::string&, std::vector<std::uint8_t>& b) {
    // The word at 0x3C locates the PE header; 24 skips the signature (4) and the file header (20),
    // and 56 is the field's offset in the optional header.
    put<std::uint32_t>(b, get<std::uint32_t>(b, 0x3C) + 24 + 56, 0x7FFFFFFF);  // SizeOfImage
  };
  // Every bitmap entry names the whole section: a small section copied once per entry.
  const auto bitmaps_share_bytes = [](const std::string&, std::vector<std::uint8_t>& b) {
    const auto section = get<Elf64_Shdr>(b, elf_section_header(b, SHT_PROGBITS, ".gauge_bitmaps"));
    const std::uint32_t count = get<std::uint32_t>(b, section.sh_offset + 12);
    for (std::uint32_t i = 0; i < count; ++i) {
      // Entries are 12 bytes long and start 16 bytes into the section: entry 2 starts at 40, with
      // its offset at 44 and its size at 48.
      put<std::uint32_t>(b, section.sh_offset + 16 + 12 * i + 4, 0);
      put<std::uint32_t>(b, section.sh_offset + 16 + 12 * i + 8, std::uint32_t(section.sh_size));
    }
  };
  const auto picture_count_bomb = [](const std::string& path, std::vector<std::uint8_t>& b) {
    const DecodedElement& icon = first_element(path, kIconElement);
    // 2,147,483,632 is still positive as a signed 32-bit number, so a check for negative counts
    // alone would let it through.
    put<std::uint32_t>(b, file_offset_of(b, icon.address() + kIconLayout.picture_count.at(layout_pointer(path))), 0x7FFFFFF0);
  };
  // Coordinates at the ends of the 32-bit range, where a sum or a difference overflows.
  const auto dial_point_at_the_end = [](const std::string& path, std::vector<std::uint8_t>& b) {
    const DecodedElement& needle = decoded(path).elements.at(1);
    // Follows the scale pointer in the needle's record, so the damage lands in the first scale
    // point and not in the record itself.
    const std::uint64_t scale = needle.record.address(kNeedleLayout.scale);
    put<std::int32_t>(b, file_offset_of(b, scale + kScalePointLayout.dial.at(layout_pointer(path))), INT32_MIN);
  };
  const auto placement_at_the_end = [](const std::string& path, std::vector<std::uint8_t>& b) {
    const DecodedElement& needle = decoded(path).elements.at(1);
    // The 4 skips the first 32-bit coordinate of the placement; only the second goes to the limit.
    put<std::int32_t>(b, file_offset_of(b, needle.address() + kElementBaseLayout.placement.at(layout_pointer(path)) + 4),
                      INT32_MAX);
  };
  // A sprite's window is its bitmap id plus 3: past the top of the id range.
  const auto bitmap_id_at_top = [](const std::string& path, std::vector<std::uint8_t>& b) {
    const DecodedElement& sprite = first_element(path, kSpriteElement);
    // Adding 3 to this id would pass INT32_MAX, so the refusal has to name the id itself,
    // 2147483647.
    put<std::int32_t>(b, file_offset_of(b, sprite.address() + kElementBaseLayout.bitmap_id.at(layout_pointer(path))), 0x7FFFFFFF);
  };
  // Rows in native and windows pairs run one damage over both file formats and pointer sizes. A
  // record text such as "element 1 (needle" is left open because it is matched as a part.
  return {
      {"section_count_bomb", native_epr, section_count_bomb, "section table", "65535 sections, more than 96"},
      {"symbol_table_twice", native_epr, symbol_table_twice, "dynamic symbol table", "appears twice"},
      {"symbol_count_bomb", native_epr, symbol_count_bomb, "dynamic symbol table", "more than 4096"},
      {"segment_size_bomb", native_epr, segment_size_bomb, "load segment", "reaches past 16 MiB"},
      {"image_size_bomb", windows_epr, image_size_bomb, "optional header", "more than 16 MiB"},
      {"bitmaps_share_bytes", native_epr, bitmaps_share_bytes, "bitmap resources", "shares its bytes"},
      {"picture_count_bomb_native", native_altitude_selector, picture_count_bomb, "icon", "picture count is out of range"},
      {"picture_count_bomb_windows", windows_altitude_selector, picture_count_bomb, "icon", "picture count is out of range"},
      {"bitmap_id_at_top", native_adi, bitmap_id_at_top, "sprite", "needs bitmap 2147483647"},
      {"dial_point_at_the_end_native", native_epr, dial_point_at_the_end, "element 1 (needle",
       "dial point lies beyond 1048576 pixels"},
      {"dial_point_at_the_end_windows", windows_epr, dial_point_at_the_end, "element 1 (needle",
       "dial point lies beyond 1048576 pixels"},
      {"placement_at_the_end_native", native_epr, placement_at_the_end, "element 1 (needle",
       "placement lies beyond 1048576 pixels"},
      {"placement_at_the_end_windows", windows_epr, placement_at_the_end, "element 1 (needle",
       "placement lies beyond 1048576 pixels"},
      {"no_file", [] { return std::string("/nonexistent/EPR.gau"); }, nullptr, "file", "cannot be opened"},
      {"not_a_module", native_epr, text, "file", "not a module file"},
      {"truncated_native", native_epr, truncate, "section", "outside the file"},
      {"truncated_windows", windows_epr, truncate, "section", "outside the file"},
      {"dos_header_only", windows_epr, dos_header_only, "PE header", "no PE signature"},
      {"foreign_machine_windows", windows_epr, arm64, "PE header", "another machine (ARM64)"},
      {"foreign_machine_native", native_epr, x86_elf, "ELF header", "another machine"},
      {"no_linkage_windows", windows_epr, rename_linkage, "Linkage", "not exported"},
      {"no_linkage_native", [] { return std::string(FIXTURE_PLAIN_LIBRARY_PATH); }, nullptr, "Linkage", "not exported"},
      {"pointer_outside_image_windows", windows_epr, scale_outside, "element 1 (needle", "scale table runs outside the module"},
      {"pointer_outside_image_native", native_epr, scale_outside, "element 1 (needle", "scale table runs outside the module"},
      {"list_without_end", windows_epr, failures_without_end, "element 1 (needle", "failure list has no end"},
      {"scale_length_too_long", native_epr, scale_too_long, "element 1 (needle", "is too long"},
      {"unknown_element_kind", [] { return std::string(FIXTURE_UNKNOWN_ELEMENT_KIND_PATH); }, nullptr, "child 0 of element 0",
       "unknown element kind 5"},
      {"element_cycle", [] { return std::string(FIXTURE_ELEMENT_CYCLE_PATH); }, nullptr, "child 0 of element 1", "cycle"},
  };
}

class StaticDecodeFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(StaticDecodeFailure, NamesTheFileAndTheRecord) {
  const FailureCase& c = GetParam();
  std::string path = c.module();
  // The skip comes before any reading, so an empty path never reaches the file functions.
  if (path.empty()) GTEST_SKIP() << "no 32-bit Windows modules in " << WINDOWS_X86_DIR << ": the windows-x86 build has not run";
  if (c.damage) {
    std::vector<std::uint8_t> bytes = read_module_bytes(path);
    c.damage(path, bytes);
    // An ASSERT or FAIL inside a damage leaves only that function; without this check the test
    // would go on with bytes that were not damaged as meant.
    if (HasFatalFailure()) return;
    // The case's name keeps the temporary files of different cases apart. From here path means the
    // damaged copy, the file the error is expected to name.
    path = write_temp_module(std::string(c.name) + ".gau", bytes);
  }
  if (const auto e = thrown<ModuleError>([&] { check_module_file(*ModuleFile::read(path)); }, path + " was decoded")) {
    EXPECT_EQ(e->file(), path);
    EXPECT_NE(e->record().find(c.record), std::string::npos) << e->what();
    EXPECT_NE(e->problem().find(c.problem), std::string::npos) << e->what();
  }
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, StaticDecodeFailure, testing::ValuesIn(failure_cases()),
                         [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

// A region list that does not close is no region list: the records still read,
// and the regions are reported as not found rather than guessed.
TEST(StaticDecode, ReportsAnUnclosedRegionListAsNotFound) {
  for (const std::string& path : {native_epr(), windows_epr()}) {
    if (path.empty()) continue;
    SCOPED_TRACE(path);
    const StaticModule& sound = decoded(path);
    ASSERT_TRUE(sound.regions.has_value()) << sound.regions_source;
    std::vector<std::uint8_t> bytes = read_module_bytes(path);
    // The last entry of the list: with 5 regions it lies 4 region sizes past the start.
    const std::uint64_t list_end = sound.regions_address + (sound.regions->size() - 1) * kRegionLayout.size.bytes(sound.pointer_size);
    // Overwrites the low byte of that entry's kind, so the list ends on a parent's end and no
    // longer on its own closing entry.
    bytes[file_offset_of(bytes, list_end + kRegionLayout.kind.at(sound.pointer_size))] = kRegionParentEnd;
    const std::string damaged = write_temp_module("unclosed_regions.gau", bytes);

    // Decoded directly, not through decoded(): both rounds write the same temporary path, and the
    // cache would answer the second with the first one's module.
    const StaticModule module = decode_module_file(*ModuleFile::read(damaged));
    EXPECT_EQ(module.gauge_name, "Epr");
    EXPECT_FALSE(module.regions.has_value());
    EXPECT_NE(module.regions_source.find("not statically reachable"), std::string::npos) << module.regions_source;
  }
}

}  // namespace
