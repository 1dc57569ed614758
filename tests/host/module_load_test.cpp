// Every way a module can be refused at load: a clear error naming the file and
// the record at fault, and never a crash.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "host/run/host.h"
#include "host/inspect/module_error.h"
#include "tests/support/expect_error.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps each byte as stored, which matters because the callers apply ELF offsets
// directly to the returned vector.
std::vector<char> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file made for one test case in the test process's scratch folder.
std::string write_temp(const std::string& name, const std::vector<char>& bytes) {
  const fs::path path = scratch_path(name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the returned path can be handed to a loader.
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  return path.string();
}

std::string truncated_module() {
  auto bytes = read_file(EPR_MODULE_PATH);
  // Keeping the first third leaves the ELF header whole while the offsets in it still describe the
  // full file. A module of 30000 bytes is cut to 10000, so a section header table at offset 28000
  // now lies past the end.
  bytes.resize(bytes.size() / 3);
  return write_temp("truncated.gau", bytes);
}

std::string module_for_another_machine() {
  auto bytes = read_file(EPR_MODULE_PATH);
  // The field is two bytes at offset 18, low byte first, so 3 followed by 0 stores the value 3.
  // The rest of the header still describes a 64-bit file, which leaves the machine as the one
  // thing wrong.
  bytes[18] = 3;  // e_machine: 32-bit x86
  bytes[19] = 0;
  return write_temp("foreign.gau", bytes);
}

// The section headers of a 64-bit ELF file, in order.
std::vector<Elf64_Shdr> section_headers(const std::vector<char>& bytes) {
  // Headers are copied out with memcpy because a char buffer promises no alignment for the ELF
  // structs. Nothing is bounds-checked here, so the bytes must be a whole 64-bit ELF file; both
  // callers pass the module as read, before they change it.
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (std::size_t i = 0; i < sections.size(); ++i)
    std::memcpy(&sections[i], bytes.data() + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof(Elf64_Shdr));
  return sections;
}

// The module with one dynamic relocation changed: the first of the type given.
std::string module_with_relocation(const std::string& name, std::uint32_t type,
                                   const std::function<void(Elf64_Rela&)>& change) {
  // The change is made in a copy held in memory and written under a new name, so the built module
  // stays intact for the other cases. Returning at the first match means exactly one relocation
  // differs from the original.
  auto bytes = read_file(EPR_MODULE_PATH);
  for (const Elf64_Shdr& section : section_headers(bytes)) {
    if (section.sh_type != SHT_RELA) continue;
    for (std::uint64_t at = section.sh_offset; at < section.sh_offset + section.sh_size; at += sizeof(Elf64_Rela)) {
      Elf64_Rela rela;
      std::memcpy(&rela, bytes.data() + at, sizeof rela);
      // r_info packs the symbol index into its high 32 bits and the type into its low 32. A
      // callback that replaces r_info must therefore supply both: ELF64_R_INFO(0, R_X86_64_PC32)
      // gives symbol 0 and type 2, the number the foreign type case expects in the message.
      if (ELF64_R_TYPE(rela.r_info) != type) continue;
      change(rela);
      std::memcpy(bytes.data() + at, &rela, sizeof rela);
      return write_temp(name + ".gau", bytes);
    }
  }
  // ADD_FAILURE records the failure without leaving the function, so a path must still be
  // returned.
  ADD_FAILURE() << "no relocation of type " << type << " in " << EPR_MODULE_PATH;
  return EPR_MODULE_PATH;
}

// The module with its weak reference to a symbol nothing defines made strong:
// its file checks out, and the system's loader refuses it.
std::string module_with_unbound_symbol() {
  auto bytes = read_file(EPR_MODULE_PATH);
  const std::vector<Elf64_Shdr> sections = section_headers(bytes);
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM) continue;
    // For a dynamic symbol table, sh_link is the index of the section that holds its names, and
    // each st_name is an offset into that string table.
    const Elf64_Shdr& names = sections.at(section.sh_link);
    for (std::uint64_t at = section.sh_offset; at < section.sh_offset + section.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, bytes.data() + at, sizeof symbol);
      if (std::strcmp(bytes.data() + names.sh_offset + symbol.st_name, "__gmon_start__") != 0) continue;
      // st_info holds the binding in its high four bits and the type in its low four. Only the
      // binding is replaced: a weak symbol without a type goes from 0x20 to 0x10. A weak reference
      // may stay unresolved, but a global one must be found when the module is loaded.
      symbol.st_info = ELF64_ST_INFO(STB_GLOBAL, ELF64_ST_TYPE(symbol.st_info));
      std::memcpy(bytes.data() + at, &symbol, sizeof symbol);
      return write_temp("unbound_symbol.gau", bytes);
    }
  }
  ADD_FAILURE() << "no weak __gmon_start__ in " << EPR_MODULE_PATH;
  return EPR_MODULE_PATH;
}

// One refused load. The record and problem are matched as substrings, so they need only hold the
// telling words, while the path must equal the file the error reports.
struct LoadCase {
  const char* name;
  std::string path;
  const char* record;   // the record the error names
  const char* problem;  // words the problem contains
};

// Building this list also writes the altered modules to the scratch folder. Each needs a file name
// of its own, or a later case would overwrite the file of an earlier one.
std::vector<LoadCase> load_cases() {
  return {
      {"no_file", "/nonexistent/EPR.gau", "file", "cannot be opened"},
      {"not_a_library", write_temp("text.gau", {'h', 'e', 'l', 'l', 'o', '\n'}), "file", "not a shared library"},
      {"windows_module", write_temp("windows.gau", {'M', 'Z', 0, 0, 0, 0, 0, 0}), "file", "Windows module"},
      {"truncated", truncated_module(), "section", "outside the file"},
      {"another_machine", module_for_another_machine(), "ELF header", "another machine"},
      {"no_linkage", FIXTURE_PLAIN_LIBRARY_PATH, "Linkage", "not exported"},
      {"bad_module_kind", FIXTURE_BAD_MODULE_KIND_PATH, "Linkage", "module kind 18"},
      {"empty_gauge_list", FIXTURE_EMPTY_GAUGE_LIST_PATH, "Linkage", "gauge list is empty"},
      {"no_services_import", FIXTURE_NO_SERVICES_IMPORT_PATH, "ImportTable", "no entry 0x0F"},
      {"bad_version", FIXTURE_BAD_VERSION_PATH, "GaugeDescriptor", "version 609"},
      {"unknown_element_kind", FIXTURE_UNKNOWN_ELEMENT_KIND_PATH, "child 0 of element 0", "unknown element kind 5"},
      {"element_cycle", FIXTURE_ELEMENT_CYCLE_PATH, "child 0 of element 1", "cycle"},
      {"empty_scale", FIXTURE_EMPTY_SCALE_PATH, "element 1 (needle", "scale table is empty"},
      {"descending_scale", FIXTURE_DESCENDING_SCALE_PATH, "element 1 (needle", "ascending"},
      {"unended_failure_list", FIXTURE_UNENDED_FAILURE_LIST_PATH, "element 1 (needle", "failure list has no end"},
      {"pointer_outside_image", FIXTURE_POINTER_OUTSIDE_IMAGE_PATH, "element 1 (needle", "outside the module"},
      {"root_not_image", FIXTURE_ROOT_NOT_IMAGE_PATH, "root element", "not the static image"},
      {"missing_bitmap", FIXTURE_MISSING_BITMAP_PATH, "element 1 (needle", "needs bitmap 8195"},
      // One flipped relocation would crash the system loader: the file is refused before it is loaded.
      {"relocation_outside_data",
       module_with_relocation("relocation_outside_data", R_X86_64_RELATIVE, [](Elf64_Rela& r) { r.r_offset = 0x7FFF0000; }),
       "relocation", "writes outside the module's writable data"},
      {"relocation_of_foreign_type",
       module_with_relocation("relocation_of_foreign_type", R_X86_64_RELATIVE,
                              [](Elf64_Rela& r) { r.r_info = ELF64_R_INFO(0, R_X86_64_PC32); }),
       "relocation", "has type 2"},
      {"relocation_symbol_out_of_range",
       module_with_relocation("relocation_symbol_out_of_range", R_X86_64_GLOB_DAT,
                              [](Elf64_Rela& r) { r.r_info = ELF64_R_INFO(0xFFFFFF, R_X86_64_GLOB_DAT); }),
       "relocation", "the symbol table lacks"},
      {"relocation_target_outside_image",
       module_with_relocation("relocation_target_outside_image", R_X86_64_RELATIVE, [](Elf64_Rela& r) { r.r_addend = 0x7FFF0000; }),
       "relocation", "outside the module's image"},
      // The system loader's own refusal, naming the file (not the private copy it was loaded from).
      {"unbound_symbol", module_with_unbound_symbol(), "file", "unbound_symbol.gau: undefined symbol: __gmon_start__"},
  };
}

// The instantiation below registers this suite as Faults/ModuleLoad, so the plain tests named
// ModuleLoad form a separate suite and do not use this fixture.
class ModuleLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(ModuleLoad, IsRefusedWithAnErrorNamingFileAndRecord) {
  const LoadCase& c = GetParam();
  Host host;
  // The error's parts are examined only if a ModuleError was caught. The check after the block
  // runs either way, since a refused load must leave the host without a module.
  if (const auto e = thrown<ModuleError>([&] { host.load(c.path); }, c.path + " was accepted")) {
    EXPECT_EQ(e->file(), c.path);
    EXPECT_NE(e->record().find(c.record), std::string::npos) << e->what();
    EXPECT_NE(e->problem().find(c.problem), std::string::npos) << e->what();
    EXPECT_NE(std::string(e->what()).find(c.path), std::string::npos);
    // A message passed on from the system loader could carry the descriptor path of the private
    // copy, which would tell the user nothing about which file to mend.
    EXPECT_EQ(std::string(e->what()).find("/proc/self/fd"), std::string::npos) << e->what();
  }
  EXPECT_FALSE(host.loaded());
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// The case name becomes the last part of the test name, as in
// Faults/ModuleLoad.IsRefusedWithAnErrorNamingFileAndRecord/no_file. Names must therefore be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, ModuleLoad, testing::ValuesIn(load_cases()),
                         [](const testing::TestParamInfo<LoadCase>& param) { return std::string(param.param.name); });

TEST(ModuleLoad, AcceptsTheSoundFixtureThatTheFaultyOnesAreMadeFrom) {
  Host host;
  // This is the control for the faulty fixtures: were the sound one refused too, their refusals
  // would prove little. The assertion is fatal because running needs a loaded module.
  ASSERT_NO_THROW(host.load(FIXTURE_SOUND_PATH));
  host.run(2);
  EXPECT_TRUE(host.violations().empty());
}

TEST(ServicesTable, TrapsEveryEntryNoGaugeMayCallAndGoesOn) {
  Host host;
  host.load(FIXTURE_CALLS_TRAPPED_SERVICES_PATH);
  host.install();
  host.query();
  const auto violations = host.violations();
  // The count is asserted fatally because the next lines index both entries. They also fix the
  // order: the trap on leading entry 5 is recorded before the one on unused entry 37.
  ASSERT_EQ(violations.size(), 2u);
  EXPECT_NE(violations[0].find("leading entry 5"), std::string::npos);
  EXPECT_NE(violations[1].find("unused entry 37"), std::string::npos);
  EXPECT_EQ(host.trace().back().name, "host_query_elements");  // the routine went on after the traps
}

TEST(ModuleLoad, RunsNoModuleCodeBeforeTheFileIsKnownToBeAModule) {
  // The plain library is refused from its file, before it would be loaded.
  Host host;
  EXPECT_THROW(host.load(FIXTURE_PLAIN_LIBRARY_PATH), ModuleError);
  // The exception alone would not show when the refusal came; the empty trace shows that no call
  // was recorded before it.
  EXPECT_TRUE(host.trace().empty());
}

}  // namespace
