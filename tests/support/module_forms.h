#pragma once
// The forms of module this build's gauge tests run over: each names where its
// deliverables lie, so that one test source drives every form through the same
// Host API. Natively: the build's own modules and the shipped 32-bit Windows
// ones, which the host runs emulated; under Wine: the build's own 64-bit modules.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct TestedModuleForm {
  std::string name;       // "native", "windows_x86", "windows_x64"
  std::string directory;  // where its deliverables lie
  std::string build_hint; // how to build them when they are missing
  // Loaded as a library of this process, by the system's own loader.
  bool in_process = true;
  // Where its misbehaving fixtures lie (tests/fixtures/misbehaving_gauge.h); empty when it has none.
  std::string fixtures_directory;

  // The module file of a deliverable ("EPR" gives ".../EPR.gau"). Throws, naming
  // the build that writes it, when the file is missing.
  std::string path(std::string_view deliverable) const;
  // The module file of one of its misbehaving fixtures; throws as path() does.
  std::string fixture(std::string_view stem) const;
};

// This build's forms, the build's own first.
const std::vector<TestedModuleForm>& module_forms();
// One of them by name; throws when this build has no such form.
const TestedModuleForm& module_form(std::string_view name);
// The forms whose module files this build reads without running them: its own
// and, natively, the 64-bit Windows modules, which these machines cannot load.
const std::vector<TestedModuleForm>& module_file_forms();

// "Forms/EprGauge.CallbackDividesBy14AndClampsTo0Through900/windows_x86".
std::string form_test_name(const testing::TestParamInfo<TestedModuleForm>& info);
void PrintTo(const TestedModuleForm& form, std::ostream* out);
