/*
 * Reads and writes whole module files and finds where an image address lies in them, so that a
 * test can alter a chosen byte or pointer in a copy. The first two bytes decide between the PE and
 * the ELF path. Changes are made in the caller's vector without altering its size, and reach a
 * file through write_temp_module.
 */
#include "tests/static_decode/module_bytes.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/inspect/elf_file.h"
#include "host/inspect/pe_file.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_module_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string write_temp_module(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const fs::path path = scratch_path(name);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before its path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

std::vector<fs::path> windows_modules_in(const std::string& folder) {
  std::vector<fs::path> out;
  std::error_code error;
  // With the error code, a missing folder gives an empty range instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".gau") out.push_back(entry.path());
  return out;
}

namespace {
bool is_windows_module(const std::vector<std::uint8_t>& module) { return module.size() > 2 && module[0] == 'M' && module[1] == 'Z'; }
}  // namespace

std::size_t file_offset_of(const std::vector<std::uint8_t>& module, std::uint64_t address) {
  if (is_windows_module(module)) {
    const PeFile pe = PeFile::parse(module, "module");
    const PeSection* s = pe.section_at(std::uint32_t(address));
    if (s == nullptr) throw std::runtime_error("address outside the sections");
    return s->file_offset + (address - s->address);
  }
  const ElfFile elf = ElfFile::parse(module, "module");
  // Only bytes stored in the file count. An address in a segment's zero-filled tail matches
  // nothing and ends in the exception below.
  for (const ElfSegment& s : elf.load_segments())
    if (address >= s.address && address - s.address < s.file_size) return s.file_offset + (address - s.address);
  throw std::runtime_error("address outside the segments");
}

void repoint(std::vector<std::uint8_t>& module, std::uint64_t address, std::uint64_t target) {
  if (is_windows_module(module)) {
    const PeFile pe = PeFile::parse(module, "module");
    // A PE pointer word holds an absolute address, so the image base is added to the target; a
    // 32-bit module takes the low four bytes.
    const std::uint64_t value = pe.image_base() + target;
    std::memcpy(module.data() + file_offset_of(module, address), &value, pe.plus() ? 8 : 4);
    return;
  }
  // The relocation entry that fills the word: offset, then R_X86_64_RELATIVE, then the addend.
  for (std::size_t at = 0; at + sizeof(Elf64_Rela) <= module.size(); at += 8) {
    Elf64_Rela rela;
    std::memcpy(&rela, module.data() + at, sizeof rela);
    if (rela.r_offset == address && rela.r_info == R_X86_64_RELATIVE) {
      rela.r_addend = Elf64_Sxword(target);
      std::memcpy(module.data() + at, &rela, sizeof rela);
      return;
    }
  }
  throw std::runtime_error("no relocation fills that word");
}
