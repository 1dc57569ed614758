// Files the Windows host core refuses before any of their code runs: a system
// DLL that is no gauge module, a program, and files that are no library at all.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/run/host.h"
#include "host/inspect/module_error.h"
#include "tests/support/expect_error.h"

namespace {

// A file to refuse and how the error must describe it: `record` is compared whole, `problem_start`
// only with the beginning of the problem text, so the rest of the message may vary.
struct Refusal {
  const char* name;
  std::string path;
  std::string record;
  std::string problem_start;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.path; }

std::string system_directory() {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  return system;
}

// The running test is a handy program for the "is not a DLL" case: it surely exists and is a valid
// Windows executable.
std::string this_program() {
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  return program;
}

std::vector<Refusal> refusals() {
  return {
      {"SystemDll", system_directory() + "\\kernel32.dll", "Linkage", "is not exported"},
      {"Program", this_program(), "file", "is not a DLL"},
      {"Bitmap", GAUGE_ART_ROOT "/EPR/4096.bmp", "file", "cannot be read as a Windows library"},
      {"MissingFile", system_directory() + "\\no such module.gau", "file", "cannot be read as a Windows library"},
  };
}

class WindowsHostRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(WindowsHostRefusal, NamesTheProblemWithoutLoadingTheFile) {
  const Refusal& refusal = GetParam();
  // Taken before the attempt because kernel32.dll and this program are already loaded in the
  // process. The test can therefore only ask that the state is unchanged, not that the file is
  // absent.
  const bool was_loaded = GetModuleHandleA(refusal.path.c_str()) != nullptr;
  Host host;
  if (const auto e = thrown<ModuleError>([&] { host.load(refusal.path); }, "the host accepted it")) {
    EXPECT_EQ(e->record(), refusal.record);
    // `substr` stops at the end of a shorter text, so a problem that is too short fails the
    // comparison instead of throwing.
    EXPECT_EQ(e->problem().substr(0, refusal.problem_start.size()), refusal.problem_start);
  }
  EXPECT_EQ(GetModuleHandleA(refusal.path.c_str()) != nullptr, was_loaded) << "not loaded on the way";
}

INSTANTIATE_TEST_SUITE_P(Files, WindowsHostRefusal, testing::ValuesIn(refusals()),
                         [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

}  // namespace
