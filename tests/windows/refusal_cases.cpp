// Files the Windows host core refuses before any of their code runs.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "host/inspect/module_error.h"
#include "tests/windows/gauge_suite.h"

// Offers the host four unsuitable paths and checks the record and problem named by the ModuleError
// that each one raises, then that the attempt left the process's loaded modules as they were.
void check_refusals(const std::string& not_a_library, Checks& checks) {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  char runner[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, runner, MAX_PATH);
  const struct {
    std::string path;
    std::string record;
    std::string problem_start;
  } cases[] = {
      {std::string(system) + "\\kernel32.dll", "Linkage", "is not exported"},
      {runner, "file", "is not a DLL"},
      {not_a_library, "file", "cannot be read as a Windows library"},
      {std::string(system) + "\\no such module.gau", "file", "cannot be read as a Windows library"},
  };
  for (const auto& c : cases) {
    auto note = checks.note("refusing " + c.path);
    // The system DLL and the runner are already loaded in this process, so the state is compared
    // with this one, not required to be unloaded.
    const bool was_loaded = GetModuleHandleA(c.path.c_str()) != nullptr;
    try {
      // Scoped to the try block, so the host is gone before the final check.
      Host host;
      host.load(c.path);
      checks.fail("the host accepted it");
    } catch (const ModuleError& e) {
      CHECK_EQ(e.record(), c.record);
      CHECK_EQ(e.problem().substr(0, c.problem_start.size()), c.problem_start);
    }
    CHECK_EQ(GetModuleHandleA(c.path.c_str()) != nullptr, was_loaded);  // not loaded on the way
  }
}
