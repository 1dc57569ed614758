/*
 * Checks the bytes of an ELF shared library and turns them into tables that can be queried without
 * loading it. parse goes from the header to the sections, dynamic symbols, program headers,
 * dynamic segment, needed libraries and relocations, and later steps rely on ranges that earlier
 * ones checked. It works on its own buffer and moves it into the object last; section and
 * loader_relocations read from there afterwards. What it refuses is thrown as a ModuleError
 * through fail.
 */
#include "host/inspect/elf_file.h"

#include <elf.h>

#include <algorithm>
#include <cstring>

#include "host/inspect/bounded_file.h"
#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"

namespace {

// Checks no bounds: the caller must already know that sizeof(T) bytes at offset lie in the buffer.
// Copying instead of casting the pointer allows an offset of any alignment.
template <typename T>
T read_at(const std::vector<std::uint8_t>& bytes, std::uint64_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

bool fits(const std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint64_t size) {
  // Adding offset and size could wrap: offset 2^64-8 with size 16 sums to 8, which would pass for
  // a 100-byte file. Here the offset alone is refused first.
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

// The NUL-ended name at index of a string table, at most kMaxFileNameLength long;
// nullopt when it does not end inside the table within that length.
std::optional<std::string> name_at(const std::vector<std::uint8_t>& bytes, std::uint64_t table, std::uint64_t table_size,
                                   std::uint64_t index) {
  if (index >= table_size) return std::nullopt;
  const char* begin = reinterpret_cast<const char*>(bytes.data() + table + index);
  // The extra byte leaves room for the NUL after a name of exactly the greatest length. A length
  // equal to room means that no NUL was found.
  const std::size_t room = std::size_t(std::min<std::uint64_t>(table_size - index, kMaxFileNameLength + 1));
  const std::size_t length = strnlen(begin, room);
  if (length == room) return std::nullopt;
  return std::string(begin, length);
}

}  // namespace

void ElfFile::fail(const std::string& record, const std::string& problem) const { throw ModuleError(path_, record, problem); }

ElfFile ElfFile::read(const std::string& path) {
  try {
    return parse(read_bounded_file(path, kMaxModuleFileBytes), path);
  } catch (const FileReadError& e) {
    throw ModuleError(path, "file", e.what());
  }
}

ElfFile ElfFile::parse(std::vector<std::uint8_t> bytes, const std::string& path) {
  ElfFile file;
  file.path_ = path;
  // Lets this static function raise errors through the object being built, so path_ has to be set
  // before the first use.
  auto fail = [&](const std::string& record, const std::string& problem) { file.fail(record, problem); };
  // Tested before the ELF magic, so that a Windows module gets its own message instead of the
  // general one.
  if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z')
    fail("file", "is a Windows module; the native host loads Linux modules (use 'gaugehost inspect' to read it)");
  if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
    fail("file", "is not a shared library");
  // Settled before the header is read, because copying bytes into the Elf64 structs gives right
  // values only for this class and byte order.
  if (bytes[EI_CLASS] != ELFCLASS64 || bytes[EI_DATA] != ELFDATA2LSB)
    fail("file", "is built for another machine (not 64-bit little-endian)");
  if (!fits(bytes, 0, sizeof(Elf64_Ehdr))) fail("ELF header", "is truncated");
  const auto header = read_at<Elf64_Ehdr>(bytes, 0);
  if (header.e_machine != EM_X86_64) fail("ELF header", "is built for another machine (" + std::to_string(header.e_machine) + ")");
  if (header.e_type != ET_DYN) fail("ELF header", "is not a shared library");
  if (header.e_shnum > kMaxSections)
    fail("section table", "claims " + std::to_string(header.e_shnum) + " sections, more than " + std::to_string(kMaxSections));
  // The loop below steps by sizeof(Elf64_Shdr), so the file's entry size must match. The count is
  // a 16-bit value widened to 64 bits, so the product cannot wrap: at most 65535 * 64 = 4194240
  // bytes.
  if (header.e_shentsize != sizeof(Elf64_Shdr) ||
      !fits(bytes, header.e_shoff, std::uint64_t(header.e_shnum) * sizeof(Elf64_Shdr)))
    fail("section table", "lies outside the file (truncated?)");
  // This also refuses a file without sections, as with a count of 0 every index is out of range.
  if (header.e_shstrndx >= header.e_shnum) fail("section table", "names no section-name table");

  std::vector<Elf64_Shdr> raw(header.e_shnum);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = read_at<Elf64_Shdr>(bytes, header.e_shoff + i * sizeof(Elf64_Shdr));
  const Elf64_Shdr& names = raw[header.e_shstrndx];
  if (names.sh_type == SHT_NOBITS || !fits(bytes, names.sh_offset, names.sh_size))
    fail("section-name table", "lies outside the file (truncated?)");
  for (const Elf64_Shdr& s : raw) {
    // A SHT_NOBITS section such as .bss states a size in memory but has no bytes in the file.
    // Recording 0 keeps later reads from taking other file bytes for its content.
    const std::uint64_t size_in_file = s.sh_type == SHT_NOBITS ? 0 : s.sh_size;
    // An unreadable name is not an error, since the steps below find sections by type or index.
    std::string name = name_at(bytes, names.sh_offset, names.sh_size, s.sh_name).value_or("");
    if (!fits(bytes, s.sh_offset, size_in_file)) fail("section " + name, "lies outside the file (truncated?)");
    // Each section header gets an entry, so positions here equal section numbers and a link can be
    // used as an index.
    file.sections_.push_back({std::move(name), s.sh_type, s.sh_offset, size_in_file, s.sh_link, s.sh_addr});
  }

  // One dynamic symbol table, read once: every later walk uses what it holds.
  const Section* symbols = nullptr;
  for (const Section& s : file.sections_) {
    if (s.type != SHT_DYNSYM) continue;
    if (symbols != nullptr) fail("dynamic symbol table", "appears twice");
    symbols = &s;
  }
  if (symbols != nullptr) {
    if (symbols->link >= file.sections_.size() || file.sections_[symbols->link].type != SHT_STRTAB)
      fail("dynamic symbol table", "names no string table");
    const Section& strings = file.sections_[symbols->link];
    file.symbols_address_ = symbols->address;
    // The division drops an incomplete last entry: 50 bytes hold two 24-byte symbols.
    const std::uint64_t count = symbols->size / sizeof(Elf64_Sym);
    if (count > kMaxSymbols)
      fail("dynamic symbol table", "holds " + std::to_string(count) + " symbols, more than " + std::to_string(kMaxSymbols));
    for (std::uint64_t i = 0; i < count; ++i) {
      const auto sym = read_at<Elf64_Sym>(bytes, symbols->offset + i * sizeof(Elf64_Sym));
      const auto name = name_at(bytes, strings.offset, strings.size, sym.st_name);
      if (!name) fail("dynamic symbol " + std::to_string(i), "has a name outside its string table");
      // symbol_values_ grows for undefined symbols too, because relocations refer to symbols by
      // table index. Skipping one would shift the values of all that follow.
      if (sym.st_shndx == SHN_UNDEF) {
        file.symbol_values_.push_back(std::nullopt);
        // Entry 0 of an ELF symbol table is undefined and nameless, and is no import.
        if (!name->empty()) file.undefined_.push_back(*name);
        continue;
      }
      file.symbol_values_.push_back(sym.st_value);
      file.dynamic_symbols_.push_back({*name, {sym.st_value, sym.st_size, ELF64_ST_TYPE(sym.st_info) == STT_OBJECT}});
    }
  }

  if (header.e_phnum > kMaxSegments)
    fail("program headers", "claim " + std::to_string(header.e_phnum) + " segments, more than " + std::to_string(kMaxSegments));
  // A file with no program headers passes; it then has no load segments and an image end of 0.
  if (header.e_phnum != 0 && (header.e_phentsize != sizeof(Elf64_Phdr) ||
                              !fits(bytes, header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr))))
    fail("program headers", "lie outside the file (truncated?)");
  std::optional<Elf64_Phdr> dynamic;
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    const auto ph = read_at<Elf64_Phdr>(bytes, header.e_phoff + i * sizeof(Elf64_Phdr));
    if (ph.p_type == PT_DYNAMIC) {
      if (dynamic) fail("program headers", "name two dynamic segments");
      dynamic = ph;
    }
    if (ph.p_type != PT_LOAD) continue;
    const std::string name = "load segment " + std::to_string(i);
    if (!fits(bytes, ph.p_offset, ph.p_filesz) || ph.p_filesz > ph.p_memsz) fail(name, "lies outside the file (truncated?)");
    // The address is checked first so that the subtraction cannot wrap, and together the tests
    // keep the sum below from overflowing. With a limit of 100, address 90 and size 20 are
    // refused, as 20 > 10.
    if (ph.p_vaddr > kMaxImageBytes || ph.p_memsz > kMaxImageBytes - ph.p_vaddr)
      fail(name, "reaches past " + std::to_string(kMaxImageBytes >> 20) + " MiB of image");
    file.image_end_ = std::max(file.image_end_, ph.p_vaddr + ph.p_memsz);
    file.segments_.push_back({ph.p_vaddr, ph.p_memsz, ph.p_offset, ph.p_filesz, (ph.p_flags & PF_W) != 0,
                              (ph.p_flags & PF_X) != 0});
  }
  if (dynamic) {
    if (!fits(bytes, dynamic->p_offset, dynamic->p_filesz)) fail("dynamic segment", "lies outside the file (truncated?)");
    for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic->p_filesz; at += sizeof(Elf64_Dyn)) {
      const auto entry = read_at<Elf64_Dyn>(bytes, dynamic->p_offset + at);
      if (entry.d_tag == DT_NULL) break;
      // Tested before appending, so exactly kMaxDynamicEntries entries are still accepted.
      if (file.dynamic_.size() == kMaxDynamicEntries)
        fail("dynamic segment", "has no end within " + std::to_string(kMaxDynamicEntries) + " entries");
      file.dynamic_.emplace_back(entry.d_tag, entry.d_un.d_val);
    }
  }

  const Section* dynamic_section = nullptr;
  for (const Section& s : file.sections_) {
    if (s.type != SHT_DYNAMIC) continue;
    if (dynamic_section != nullptr) fail("dynamic section", "appears twice");
    dynamic_section = &s;
  }
  // Needed libraries come from the section, not the segment, because the section's link gives the
  // string table by index. Without such a section the list stays empty.
  if (dynamic_section != nullptr && dynamic_section->link < file.sections_.size()) {
    const Section& strings = file.sections_[dynamic_section->link];
    for (std::uint64_t at = dynamic_section->offset; at + sizeof(Elf64_Dyn) <= dynamic_section->offset + dynamic_section->size;
         at += sizeof(Elf64_Dyn)) {
      const auto entry = read_at<Elf64_Dyn>(bytes, at);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED) continue;
      if (file.needed_.size() == kMaxImportLibraries)
        fail("dynamic section", "needs more than " + std::to_string(kMaxImportLibraries) + " libraries");
      const auto name = name_at(bytes, strings.offset, strings.size, entry.d_un.d_val);
      if (!name) fail("dynamic section", "names a needed library outside its string table");
      file.needed_.push_back(*name);
    }
  }
  // Needs sections_ and symbol_values_ complete. The buffer is passed in because bytes_ is filled
  // only by the next step.
  file.read_relocations(bytes);
  file.bytes_ = std::move(bytes);
  return file;
}

// Searches in table order, so the first of several symbols with the same name is returned.
std::optional<ElfSymbol> ElfFile::dynamic_symbol(const std::string& name) const {
  for (const Symbol& s : dynamic_symbols_)
    if (s.name == name) return s.symbol;
  return std::nullopt;
}

std::vector<std::string> ElfFile::dynamic_symbol_names() const {
  std::vector<std::string> out;
  for (const Symbol& s : dynamic_symbols_) out.push_back(s.name);
  return out;
}

// The span points into bytes_ and must not outlive this object. A section without file bytes gives
// an empty span.
std::optional<std::span<const std::uint8_t>> ElfFile::section(const std::string& name) const {
  for (const Section& s : sections_)
    if (s.name == name) return std::span<const std::uint8_t>(bytes_.data() + s.offset, s.size);
  return std::nullopt;
}

void ElfFile::read_relocations(const std::vector<std::uint8_t>& bytes) {
  // Counts over all relocation sections together, so many small tables cannot pass the limit
  // between them.
  std::size_t seen = 0;
  for (const Section& s : sections_) {
    if (s.type != SHT_RELA) continue;
    // Only the dynamic symbol table gives symbols their values here.
    const bool by_dynamic_symbols = s.link < sections_.size() && sections_[s.link].type == SHT_DYNSYM;
    for (std::uint64_t at = s.offset; at + sizeof(Elf64_Rela) <= s.offset + s.size; at += sizeof(Elf64_Rela)) {
      if (++seen > kMaxRelocations)
        fail("relocations", "number more than " + std::to_string(kMaxRelocations));
      const auto rela = read_at<Elf64_Rela>(bytes, at);
      const std::uint32_t type = ELF64_R_TYPE(rela.r_info);
      const std::uint64_t index = ELF64_R_SYM(rela.r_info);
      // Stays empty for an undefined symbol, an index past the table, or a section linked to some
      // other symbol table.
      const std::optional<std::uint64_t> symbol =
          by_dynamic_symbols && index < symbol_values_.size() ? symbol_values_[index] : std::nullopt;
      switch (type) {
        // The loader stores base plus addend here; with the image base taken as 0, the addend is
        // the target itself.
        case R_X86_64_RELATIVE: relocated_[rela.r_offset] = std::uint64_t(rela.r_addend); break;
        case R_X86_64_64:
          // Unsigned addition also handles negative addends: value 0x2000 with addend -8 gives
          // 0x1FF8.
          relocated_[rela.r_offset] = symbol ? std::optional<std::uint64_t>(*symbol + std::uint64_t(rela.r_addend)) : std::nullopt;
          break;
        case R_X86_64_GLOB_DAT:
        case R_X86_64_JUMP_SLOT: relocated_[rela.r_offset] = symbol; break;
        default: break;  // not a pointer word
      }
    }
  }
}

std::optional<std::uint64_t> ElfFile::file_offset_of(std::uint64_t address, std::uint64_t size) const {
  // Measured against file_size, not the size in memory, as the zero-filled tail has no file bytes.
  // For a segment at 0x1000 with file offset 0x400 and file size 0x200, address 0x1080 gives 0x480
  // for up to 0x180 bytes.
  for (const ElfSegment& s : segments_)
    if (address >= s.address && address - s.address <= s.file_size && size <= s.file_size - (address - s.address))
      return s.file_offset + (address - s.address);
  return std::nullopt;
}

std::vector<ElfRelocation> ElfFile::loader_relocations() const {
  std::optional<std::uint64_t> rela, rela_size, rela_entry, plt, plt_size, plt_kind, symbol_table;
  // The tags may come in any order, so all are collected before they are checked against each
  // other. A repeated tag keeps its last value.
  for (const auto& [tag, value] : dynamic_) {
    switch (tag) {
      case DT_RELA: rela = value; break;
      case DT_RELASZ: rela_size = value; break;
      case DT_RELAENT: rela_entry = value; break;
      case DT_JMPREL: plt = value; break;
      case DT_PLTRELSZ: plt_size = value; break;
      case DT_PLTREL: plt_kind = value; break;
      case DT_SYMTAB: symbol_table = value; break;
      // REL and RELR tables are not read below, so a module naming one is refused rather than
      // returned with relocations left out.
      case DT_REL:
      case DT_RELSZ:
      case DT_RELENT:
      case DT_TEXTREL:
      case 35:  // DT_RELRSZ
      case 36:  // DT_RELR
        fail("dynamic segment", "asks for a kind of relocation a gauge module does not use (tag " + std::to_string(tag) + ")");
      default: break;
    }
  }
  if (rela_entry && *rela_entry != sizeof(Elf64_Rela)) fail("dynamic segment", "gives relocations a bad entry size");
  if (plt && plt_kind.value_or(DT_RELA) != DT_RELA) fail("dynamic segment", "gives the call relocations a foreign form");
  // The symbol indexes returned are meant for symbol_values(), so the loader's symbol table has to
  // be the one parse read. If there are relocations and only one of the two addresses is known,
  // this fails as well.
  if ((rela || plt) && symbols_address_ != symbol_table)
    fail("dynamic segment", "names a symbol table the section table does not");

  std::vector<ElfRelocation> out;
  // A table without an address adds nothing, and a missing size counts as 0. Both tables share one
  // limit through out.size().
  auto table = [&](std::optional<std::uint64_t> address, std::optional<std::uint64_t> size, const char* what) {
    if (!address) return;
    const std::uint64_t bytes = size.value_or(0);
    if (bytes % sizeof(Elf64_Rela) != 0) fail(what, "have a size that is no whole number of entries");
    if (bytes / sizeof(Elf64_Rela) > kMaxRelocations - out.size())
      fail(what, "number more than " + std::to_string(kMaxRelocations));
    // The dynamic segment gives image addresses, which must be turned into file offsets before
    // bytes_ can be read.
    const auto at = file_offset_of(*address, bytes);
    if (!at) fail(what, "lie outside the module's loaded file bytes");
    for (std::uint64_t i = 0; i < bytes / sizeof(Elf64_Rela); ++i) {
      const auto r = read_at<Elf64_Rela>(bytes_, *at + i * sizeof(Elf64_Rela));
      out.push_back({r.r_offset, std::uint32_t(ELF64_R_TYPE(r.r_info)), std::uint32_t(ELF64_R_SYM(r.r_info)), r.r_addend});
    }
  };
  table(rela, rela_size, "relocations");
  table(plt, plt_size, "call relocations");
  return out;
}
