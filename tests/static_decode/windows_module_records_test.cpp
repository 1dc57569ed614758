// The Windows modules, read from their files without running them (these
// machines cannot run 32-bit programs): every gauge's records, regions and
// bitmaps as the expected table gives them, two data exports and nothing else,
// imports from Windows' own DLLs only, and the version resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "host/inspect/module_file.h"
#include "host/inspect/static_module.h"
#include "tests/static_decode/module_bytes.h"
#include "tests/support/gauge_record_checks.h"

namespace {

// One test parameter: a single gauge in a single Windows build. The format and pointer size are
// what the file itself must report, so a module left in the wrong build folder fails.
struct WindowsModule {
  const char* folder;  // the platform's build output
  const char* format;
  std::size_t pointer_size;
  std::string deliverable;
};

// GoogleTest finds this printer through the type's own namespace; without it, failure messages
// would show the struct as raw bytes.
void PrintTo(const WindowsModule& module, std::ostream* out) { *out << module.format << " " << module.deliverable; }

// Two entries for each gauge, so a gauge added to the expected table is tested in both builds with
// no change here.
std::vector<WindowsModule> windows_modules() {
  std::vector<WindowsModule> out;
  for (const ExpectedGauge& g : expected_gauges()) {
    out.push_back({WINDOWS_X86_DIR, "PE32", 4, g.deliverable});
    out.push_back({WINDOWS_X64_DIR, "PE32+", 8, g.deliverable});
  }
  return out;
}

// DLL names are compared without regard to case. The lambda takes an unsigned char because
// std::tolower is undefined for negative values other than EOF.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

class WindowsModuleRecords : public testing::TestWithParam<WindowsModule> {
 protected:
  // An empty folder skips the test, while a folder with other modules but not this one fails it.
  // Either way the test body does not run, so the bodies can use file_ without checking it. The
  // file name must match exactly, case included.
  void SetUp() override {
    const WindowsModule& m = GetParam();
    const auto built = windows_modules_in(m.folder);
    if (built.empty()) GTEST_SKIP() << "no Windows modules in " << m.folder << ": that Windows build has not run";
    for (const auto& p : built)
      if (p.filename() == m.deliverable + ".gau") path_ = p.string();
    // The build ran, so a missing module is a fault of the build, not a reason to skip.
    ASSERT_FALSE(path_.empty()) << m.deliverable << ".gau is missing from " << m.folder;
    file_ = ModuleFile::read(path_);
  }

  std::string path_;
  std::unique_ptr<ModuleFile> file_;
};

TEST_P(WindowsModuleRecords, HoldTheGaugesRecordsRegionsAndBitmaps) {
  const ExpectedGauge& expected = expected_gauge(GetParam().deliverable);
  EXPECT_EQ(file_->format(), GetParam().format);
  const StaticModule module = decode_module_file(*file_);
  EXPECT_EQ(module.pointer_size, GetParam().pointer_size);
  expect_gauge_records(module, expected);
  // This has to stop the test on failure, because the lines below dereference the optional.
  ASSERT_TRUE(module.regions.has_value()) << module.regions_source;
  expect_gauge_regions(*module.regions, expected);
  expect_gauge_bitmaps(module.bitmaps, expected);
  expect_sound_gauge_data(module, *module.regions);
}

TEST_P(WindowsModuleRecords, ExportTwoDataRecordsAndImportOnlyFromWindows) {
  const ExpectedGauge& expected = expected_gauge(GetParam().deliverable);
  std::vector<std::pair<std::string, bool>> exports;
  for (const ModuleExport& e : file_->exports()) exports.emplace_back(e.name, e.is_data);
  // Sorting makes the order of the export table irrelevant. Whole lists are compared, so a third
  // export or a repeated one fails too.
  std::sort(exports.begin(), exports.end());
  EXPECT_EQ(exports, (std::vector<std::pair<std::string, bool>>{{"ImportTable", true}, {"Linkage", true}}));

  // Each imported library must be in the allowed list, but an allowed library that goes unused is
  // no failure.
  std::vector<std::string> allowed;
  for (const std::string& library : expected.windows_libraries) allowed.push_back(lower(library));
  std::vector<std::string> imported;
  for (const PeImport& i : file_->imports()) {
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), lower(i.library)), allowed.end()) << "imports from " << i.library;
    for (const std::string& f : i.functions) imported.push_back(lower(i.library) + "!" + f);
  }
  // Only the library part is lowered, as function names are case-sensitive: "USER32.dll!wsprintfA"
  // is looked up as "user32.dll!wsprintfA". An entry without "!" would make substr throw.
  for (const std::string& needed : expected.windows_functions) {
    const std::string library = lower(needed.substr(0, needed.find('!')));
    EXPECT_NE(std::find(imported.begin(), imported.end(), library + needed.substr(needed.find('!'))), imported.end())
        << "does not import " << needed;
  }
}

TEST_P(WindowsModuleRecords, CarryNumberedBitmapsAndTheVersionResource) {
  const ExpectedGauge& expected = expected_gauge(GetParam().deliverable);
  std::vector<std::string> bitmap_ids, expected_ids;
  for (const ModuleResource& r : file_->resources())
    if (r.type == "bitmap") bitmap_ids.push_back(r.id);
  // Resource ids are compared as decimal text, so 0x1000 becomes "4096". Both lists are sorted as
  // text, which puts "12288" before "4096" on both sides alike.
  for (const ExpectedBitmap& b : expected.bitmaps) expected_ids.push_back(std::to_string(b.id));
  std::sort(bitmap_ids.begin(), bitmap_ids.end());
  std::sort(expected_ids.begin(), expected_ids.end());
  EXPECT_EQ(bitmap_ids, expected_ids);

  const auto& version = file_->version();
  ASSERT_TRUE(version.has_value()) << "no version resource";
  EXPECT_EQ(version_text(version->file_version), expected.file_version);
  EXPECT_EQ(version_text(version->product_version), expected.file_version);
}

INSTANTIATE_TEST_SUITE_P(Modules, WindowsModuleRecords, testing::ValuesIn(windows_modules()),
                         [](const testing::TestParamInfo<WindowsModule>& param) {
                           // Test names must be unique and hold only letters, digits and
                           // underscores. The prefix keeps the two builds of a gauge apart, as in
                           // "x86_vq4_spoilers" and "x64_vq4_spoilers".
                           std::string name = std::string(param.param.pointer_size == 4 ? "x86_" : "x64_") +
                                              param.param.deliverable;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
