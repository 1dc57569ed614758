#include "host/inspect/elf_file.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "host/inspect/module_error.h"

namespace {

template <typename T>
T read_at(const std::vector<std::uint8_t>& bytes, std::uint64_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

bool fits(const std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint64_t size) {
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

std::string string_at(const std::vector<std::uint8_t>& bytes, std::uint64_t table, std::uint64_t table_size,
                      std::uint64_t index) {
  if (index >= table_size) return {};
  const char* begin = reinterpret_cast<const char*>(bytes.data() + table + index);
  return std::string(begin, strnlen(begin, table_size - index));
}

}  // namespace

ElfFile ElfFile::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ModuleError(path, "file", "cannot be opened");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parse(std::move(bytes), path);
}

ElfFile ElfFile::parse(std::vector<std::uint8_t> bytes, const std::string& path) {
  auto fail = [&](const std::string& record, const std::string& problem) { throw ModuleError(path, record, problem); };
  if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z')
    fail("file", "is a Windows module; the native host loads Linux modules (use 'gaugehost inspect' to read it)");
  if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
    fail("file", "is not a shared library");
  if (bytes[EI_CLASS] != ELFCLASS64 || bytes[EI_DATA] != ELFDATA2LSB)
    fail("file", "is built for another machine (not 64-bit little-endian)");
  if (!fits(bytes, 0, sizeof(Elf64_Ehdr))) fail("ELF header", "is truncated");
  const auto header = read_at<Elf64_Ehdr>(bytes, 0);
  if (header.e_machine != EM_X86_64) fail("ELF header", "is built for another machine (" + std::to_string(header.e_machine) + ")");
  if (header.e_type != ET_DYN) fail("ELF header", "is not a shared library");
  if (header.e_shentsize != sizeof(Elf64_Shdr) ||
      !fits(bytes, header.e_shoff, std::uint64_t(header.e_shnum) * sizeof(Elf64_Shdr)))
    fail("section table", "lies outside the file (truncated?)");
  if (header.e_shstrndx >= header.e_shnum) fail("section table", "names no section-name table");

  ElfFile file;
  file.path_ = path;
  std::vector<Elf64_Shdr> raw(header.e_shnum);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = read_at<Elf64_Shdr>(bytes, header.e_shoff + i * sizeof(Elf64_Shdr));
  const Elf64_Shdr& names = raw[header.e_shstrndx];
  if (!fits(bytes, names.sh_offset, names.sh_size)) fail("section-name table", "lies outside the file (truncated?)");
  for (const Elf64_Shdr& s : raw) {
    const std::uint64_t size_in_file = s.sh_type == SHT_NOBITS ? 0 : s.sh_size;
    std::string name = string_at(bytes, names.sh_offset, names.sh_size, s.sh_name);
    if (!fits(bytes, s.sh_offset, size_in_file)) fail("section " + name, "lies outside the file (truncated?)");
    file.sections_.push_back({std::move(name), s.sh_type, s.sh_offset, size_in_file, s.sh_link});
  }
  for (const Section& s : file.sections_) {
    if (s.type != SHT_DYNSYM) continue;
    if (s.link >= file.sections_.size()) fail("dynamic symbol table", "names no string table");
    const Section& strings = file.sections_[s.link];
    for (std::uint64_t at = s.offset; at + sizeof(Elf64_Sym) <= s.offset + s.size; at += sizeof(Elf64_Sym)) {
      const auto sym = read_at<Elf64_Sym>(bytes, at);
      if (sym.st_shndx == SHN_UNDEF) {
        std::string name = string_at(bytes, strings.offset, strings.size, sym.st_name);
        if (!name.empty()) file.undefined_.push_back(std::move(name));
        continue;
      }
      file.dynamic_symbols_.push_back(
          {string_at(bytes, strings.offset, strings.size, sym.st_name),
           {sym.st_value, sym.st_size, ELF64_ST_TYPE(sym.st_info) == STT_OBJECT}});
    }
  }
  if (header.e_phnum != 0 && (header.e_phentsize != sizeof(Elf64_Phdr) ||
                              !fits(bytes, header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr))))
    fail("program headers", "lie outside the file (truncated?)");
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    const auto ph = read_at<Elf64_Phdr>(bytes, header.e_phoff + i * sizeof(Elf64_Phdr));
    if (ph.p_type != PT_LOAD) continue;
    if (!fits(bytes, ph.p_offset, ph.p_filesz) || ph.p_filesz > ph.p_memsz || ph.p_vaddr + ph.p_memsz < ph.p_vaddr)
      fail("load segment " + std::to_string(i), "lies outside the file (truncated?)");
    file.segments_.push_back({ph.p_vaddr, ph.p_memsz, ph.p_offset, ph.p_filesz, (ph.p_flags & PF_W) != 0,
                              (ph.p_flags & PF_X) != 0});
  }
  for (const Section& s : file.sections_) {
    if (s.type != SHT_DYNAMIC || s.link >= file.sections_.size()) continue;
    const Section& strings = file.sections_[s.link];
    for (std::uint64_t at = s.offset; at + sizeof(Elf64_Dyn) <= s.offset + s.size; at += sizeof(Elf64_Dyn)) {
      const auto entry = read_at<Elf64_Dyn>(bytes, at);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_NEEDED) file.needed_.push_back(string_at(bytes, strings.offset, strings.size, entry.d_un.d_val));
    }
  }
  file.read_relocations(bytes);
  file.bytes_ = std::move(bytes);
  return file;
}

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

std::optional<std::span<const std::uint8_t>> ElfFile::section(const std::string& name) const {
  for (const Section& s : sections_)
    if (s.name == name) return std::span<const std::uint8_t>(bytes_.data() + s.offset, s.size);
  return std::nullopt;
}

void ElfFile::read_relocations(const std::vector<std::uint8_t>& bytes) {
  for (const Section& s : sections_) {
    if (s.type != SHT_RELA) continue;
    // Symbol values by index, from the symbol table the relocations name.
    std::vector<std::optional<std::uint64_t>> symbols;
    if (s.link < sections_.size() && sections_[s.link].type == SHT_DYNSYM) {
      const Section& table = sections_[s.link];
      for (std::uint64_t at = table.offset; at + sizeof(Elf64_Sym) <= table.offset + table.size; at += sizeof(Elf64_Sym)) {
        const auto sym = read_at<Elf64_Sym>(bytes, at);
        symbols.push_back(sym.st_shndx == SHN_UNDEF ? std::nullopt : std::optional<std::uint64_t>(sym.st_value));
      }
    }
    for (std::uint64_t at = s.offset; at + sizeof(Elf64_Rela) <= s.offset + s.size; at += sizeof(Elf64_Rela)) {
      const auto rela = read_at<Elf64_Rela>(bytes, at);
      const std::uint32_t type = ELF64_R_TYPE(rela.r_info);
      const std::uint64_t index = ELF64_R_SYM(rela.r_info);
      const std::optional<std::uint64_t> symbol = index < symbols.size() ? symbols[index] : std::nullopt;
      switch (type) {
        case R_X86_64_RELATIVE: relocated_[rela.r_offset] = std::uint64_t(rela.r_addend); break;
        case R_X86_64_64:
          relocated_[rela.r_offset] = symbol ? std::optional<std::uint64_t>(*symbol + std::uint64_t(rela.r_addend)) : std::nullopt;
          break;
        case R_X86_64_GLOB_DAT:
        case R_X86_64_JUMP_SLOT: relocated_[rela.r_offset] = symbol; break;
        default: break;  // not a pointer word
      }
    }
  }
}
