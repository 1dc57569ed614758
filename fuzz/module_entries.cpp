/*
 * Runs the module file readers on arbitrary bytes: the tables, the relocation check and the record
 * check. Each parse takes its own copy of the input, and results are dropped because only the
 * reading matters.
 */
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "host/inspect/elf_file.h"
#include "host/inspect/module_file.h"
#include "host/load/library_relocations.h"
#include "host/load/record_check.h"

namespace {

constexpr char kPath[] = "fuzz.gau";

std::vector<std::uint8_t> copy_of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

void fuzz_module_file(std::span<const std::uint8_t> bytes) {
  try {
    const auto file = ModuleFile::parse(copy_of(bytes), kPath);
    file->format();
    file->exports();
    file->imports();
    file->resources();
    file->version();
    file->bitmap_bytes();
    file->code_references();
  } catch (const std::runtime_error&) {
    // refused with the reader's own error
  }
  try {
    // What the native loader checks before the system loader may see the file.
    const ElfFile elf = ElfFile::parse(copy_of(bytes), kPath);
    // Has its own try block, so a file refused above, say for a damaged export table, still
    // reaches this check.
    check_library_relocations(elf, kPath);
  } catch (const std::runtime_error&) {
  }
}

void fuzz_module_records(std::span<const std::uint8_t> bytes) {
  try {
    check_module_file(*ModuleFile::parse(copy_of(bytes), kPath));
  } catch (const std::runtime_error&) {
  }
}
