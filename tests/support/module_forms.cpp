/*
 * Builds the tables of module forms that the tests run over, and turns a form and a file stem into
 * a checked path. The compile target picks the rows: a Windows build has one, other builds have
 * two to run and a third to read. Each table is built once, on first use, and callers share it by
 * const reference. path() and fixture() meet in module_file(), which throws when the file is
 * absent.
 */
#include "tests/support/module_forms.h"

#include <filesystem>
#include <stdexcept>

namespace {

std::vector<TestedModuleForm> forms_of_this_build() {
#if defined(_WIN32)
  return {{"windows_x64", OWN_MODULES_DIR, "build the windows-x64 preset's modules", true, ""}};
#else
  return {
      {"native", OWN_MODULES_DIR, "build this preset's modules", true, NATIVE_FIXTURES_DIR},
      // Run under emulation: the system's loader never maps them into this process.
      {"windows_x86", WINDOWS_X86_DIR,
       "build the windows-x86 preset first: cmake --preset windows-x86 && cmake --build --preset windows-x86", false,
       WINDOWS_X86_FIXTURES_DIR},
  };
#endif
}

std::vector<TestedModuleForm> file_forms_of_this_build() {
  // Starts from the runnable forms, so a form added there appears here too.
  std::vector<TestedModuleForm> forms = forms_of_this_build();
#if !defined(_WIN32)
  forms.push_back({"windows_x64", WINDOWS_X64_DIR,
                   "build the windows-x64 preset first: cmake --preset windows-x64 && cmake --build --preset windows-x64",
                   false, ""});
#endif
  return forms;
}

std::string module_file(const TestedModuleForm& form, const std::string& directory, std::string_view stem) {
  const std::filesystem::path file = std::filesystem::path(directory) / (std::string(stem) + ".gau");
  // An empty directory would leave a bare file name, looked up in the current directory, so it
  // counts as missing; this is how fixture() throws for a form without fixtures.
  if (directory.empty() || !std::filesystem::is_regular_file(file))
    throw std::runtime_error("the " + form.name + " module " + file.string() + " is missing; " + form.build_hint);
  return file.string();
}

}  // namespace

std::string TestedModuleForm::path(std::string_view deliverable) const { return module_file(*this, directory, deliverable); }

std::string TestedModuleForm::fixture(std::string_view stem) const {
  return module_file(*this, fixtures_directory, stem);
}

const std::vector<TestedModuleForm>& module_forms() {
  static const std::vector<TestedModuleForm> forms = forms_of_this_build();
  return forms;
}

const TestedModuleForm& module_form(std::string_view name) {
  for (const TestedModuleForm& form : module_forms())
    if (form.name == name) return form;
  throw std::invalid_argument("this build has no module form " + std::string(name));
}

const std::vector<TestedModuleForm>& module_file_forms() {
  static const std::vector<TestedModuleForm> forms = file_forms_of_this_build();
  return forms;
}

std::string form_test_name(const testing::TestParamInfo<TestedModuleForm>& info) { return info.param.name; }

void PrintTo(const TestedModuleForm& form, std::ostream* out) { *out << form.name; }
