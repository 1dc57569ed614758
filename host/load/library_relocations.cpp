/*
 * Refuses a native module whose relocations the system loader could not apply within the module's
 * own image. Each relocation is tested in turn for its type, for where it writes and for what
 * address or symbol it uses, and the first that fails ends the check with a ModuleError.
 */
#include "host/load/library_relocations.h"

#include <elf.h>

#include "host/inspect/module_error.h"
#include "host/inspect/module_memory.h"

namespace {

// The kinds a gauge module's pointers need: image-relative words, and words
// that take a symbol's address (data through the GOT, calls through the PLT).
bool gauge_relocation_type(std::uint32_t type) {
  return type == R_X86_64_RELATIVE || type == R_X86_64_GLOB_DAT || type == R_X86_64_JUMP_SLOT;
}

bool in_writable_segment(const ElfFile& elf, std::uint64_t address, std::uint64_t size) {
  // Subtracting instead of adding keeps a huge address from wrapping round. In a segment at 0x1000
  // of size 0x100, 8 bytes at 0x10FC are refused, as only 4 remain.
  for (const ElfSegment& s : elf.load_segments())
    if (s.writable && address >= s.address && address - s.address < s.size && size <= s.size - (address - s.address))
      return true;
  return false;
}

}  // namespace

void check_library_relocations(const ElfFile& elf, const std::string& path) {
  const std::vector<ElfRelocation> relocations = elf.loader_relocations();
  const auto& symbols = elf.symbol_values();
  for (std::size_t i = 0; i < relocations.size(); ++i) {
    const ElfRelocation& r = relocations[i];
    const std::string name = "relocation " + std::to_string(i) + " (at " + address_text(r.offset) + ")";
    // It throws, so the tests below can rely on those before them having passed.
    auto fail = [&](const std::string& problem) { throw ModuleError(path, name, problem); };
    if (!gauge_relocation_type(r.type)) fail("has type " + std::to_string(r.type) + ", which no gauge module uses");
    if (!in_writable_segment(elf, r.offset, sizeof(std::uint64_t))) fail("writes outside the module's writable data");
    if (r.type == R_X86_64_RELATIVE) {
      if (r.symbol != 0) fail("names a symbol where it needs none");
      // The sign is tested first, because a negative addend would turn into a huge unsigned
      // number.
      if (r.addend < 0 || std::uint64_t(r.addend) >= elf.image_end()) fail("makes an address outside the module's image");
      continue;
    }
    // Index 0 is ELF's reserved null symbol. This test also guards the lookup below.
    if (r.symbol == 0 || r.symbol >= symbols.size())
      fail("names symbol " + std::to_string(r.symbol) + ", which the symbol table lacks");
    // A symbol without a value has no address to compare, so it passes here.
    if (const auto value = symbols[r.symbol]; value && *value >= elf.image_end())
      fail("names a symbol outside the module's image");
  }
}
