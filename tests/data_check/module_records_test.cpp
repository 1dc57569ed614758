// Each gauge's module holds exactly the records, regions and bitmaps its gauge
// is designed with, in every form: read from the file without running it, and,
// where this build can load the form, read again from the module as the host
// loads it. A Windows module also exports two data records and nothing else,
// imports from Windows' own DLLs only, and carries its bitmaps as numbered
// resources and a version resource. All is held against the one expected table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "host/inspect/module_file.h"
#include "host/inspect/pe_file.h"
#include "host/inspect/static_module.h"
#include "host/run/host.h"
#include "tests/static_decode/module_bytes.h"
#include "tests/support/gauge_in_form.h"
#include "tests/support/gauge_record_checks.h"

namespace {

struct FileFormat {
  std::string_view form;
  const char* format;  // as ModuleFile names it
  std::size_t pointer_size;
};

constexpr FileFormat kFileFormats[] = {
    {"native", "ELF64", 8}, {"windows_x86", "PE32", 4}, {"windows_x64", "PE32+", 8}};

const FileFormat& file_format(const TestedModuleForm& form) {
  for (const FileFormat& f : kFileFormats)
    if (f.form == form.name) return f;
  throw std::invalid_argument("no file format for the module form " + form.name);
}

bool is_windows(const TestedModuleForm& form) { return form.name.starts_with("windows_"); }

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// A gauge's module file, read without running it.
class FileRecords : public testing::TestWithParam<GaugeInForm> {
 protected:
  void SetUp() override {
    const TestedModuleForm& form = GetParam().form;
    if (is_windows(form) && windows_modules_in(form.directory).empty())
      GTEST_SKIP() << "no Windows modules in " << form.directory << ": that Windows build has not run";
    // Once the build has run, a missing module is a fault of the build, not a reason to skip.
    file_ = ModuleFile::read(GetParam().path());
  }

  const ExpectedGauge& expected() const { return *GetParam().gauge; }

  std::unique_ptr<ModuleFile> file_;
};

// What only a Windows module's file carries.
class WindowsFile : public FileRecords {};

// A gauge's module as the host loads it.
class LoadedRecords : public testing::TestWithParam<GaugeInForm> {};

TEST_P(FileRecords, HoldTheGaugesRecordsRegionsAndBitmaps) {
  EXPECT_EQ(file_->format(), file_format(GetParam().form).format);
  const StaticModule module = decode_module_file(*file_);
  EXPECT_EQ(module.pointer_size, file_format(GetParam().form).pointer_size);
  expect_gauge_records(module, expected());
  ASSERT_TRUE(module.regions.has_value()) << module.regions_source;
  expect_gauge_regions(*module.regions, expected());
  expect_gauge_bitmaps(module.bitmaps, expected());
  expect_sound_gauge_data(module, *module.regions);
}

TEST_P(WindowsFile, ExportsTwoDataRecordsAndImportsOnlyFromWindows) {
  std::vector<std::pair<std::string, bool>> exports;
  for (const ModuleExport& e : file_->exports()) exports.emplace_back(e.name, e.is_data);
  std::sort(exports.begin(), exports.end());
  EXPECT_EQ(exports, (std::vector<std::pair<std::string, bool>>{{"ImportTable", true}, {"Linkage", true}}));

  std::vector<std::string> allowed;
  for (const std::string& library : expected().windows_libraries) allowed.push_back(lower(library));
  std::vector<std::string> imported;
  for (const PeImport& i : file_->imports()) {
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), lower(i.library)), allowed.end()) << "imports from " << i.library;
    for (const std::string& f : i.functions) imported.push_back(lower(i.library) + "!" + f);
  }
  for (const std::string& needed : expected().windows_functions) {
    const std::string library = lower(needed.substr(0, needed.find('!')));
    EXPECT_NE(std::find(imported.begin(), imported.end(), library + needed.substr(needed.find('!'))), imported.end())
        << "does not import " << needed;
  }
}

TEST_P(WindowsFile, CarriesNumberedBitmapsAndTheVersionResource) {
  std::vector<std::string> bitmap_ids, expected_ids;
  for (const ModuleResource& r : file_->resources())
    if (r.type == "bitmap") bitmap_ids.push_back(r.id);
  for (const ExpectedBitmap& b : expected().bitmaps) expected_ids.push_back(std::to_string(b.id));
  std::sort(bitmap_ids.begin(), bitmap_ids.end());
  std::sort(expected_ids.begin(), expected_ids.end());
  EXPECT_EQ(bitmap_ids, expected_ids);

  const auto& version = file_->version();
  ASSERT_TRUE(version.has_value()) << "no version resource";
  EXPECT_EQ(version_text(version->file_version), expected().file_version);
  EXPECT_EQ(version_text(version->product_version), expected().file_version);
}

// The loaded records are what the host follows; the region list is the one the
// module hands over in gauge_install, which must be the one found in the file.
TEST_P(LoadedRecords, HoldTheSameRecordsAndHandOverTheRegionListFoundInTheFile) {
  const ExpectedGauge& expected = *GetParam().gauge;
  const std::string path = GetParam().path();
  Host host;
  host.load(path);
  const ModuleMemory& memory = host.module().memory();
  const ModuleAddress linkage = host.module().records().linkage.address();
  const StaticModule loaded = decode_records(memory, linkage, host.module().records().import_table_address, path);
  expect_gauge_records(loaded, expected, RecordsReadFrom::LoadedModule);

  host.install();
  ASSERT_NE(host.installed_regions(), 0u);
  expect_gauge_regions(decode_region_list(memory, host.installed_regions(), path), expected);
  const StaticModule from_file = decode_module_file(*ModuleFile::read(path));
  EXPECT_EQ(host.installed_regions() - linkage, from_file.regions_address - from_file.linkage.address())
      << "the region list found in the file is not the one gauge_install hands over";
  host.kill();
}

std::vector<TestedModuleForm> windows_file_forms() {
  std::vector<TestedModuleForm> forms;
  std::copy_if(module_file_forms().begin(), module_file_forms().end(), std::back_inserter(forms), is_windows);
  return forms;
}

INSTANTIATE_TEST_SUITE_P(Forms, FileRecords, testing::ValuesIn(gauges_in_forms(module_file_forms())),
                         gauge_in_form_test_name);
INSTANTIATE_TEST_SUITE_P(Forms, WindowsFile, testing::ValuesIn(gauges_in_forms(windows_file_forms())),
                         gauge_in_form_test_name);
INSTANTIATE_TEST_SUITE_P(Forms, LoadedRecords, testing::ValuesIn(gauges_in_forms(module_forms())),
                         gauge_in_form_test_name);

}  // namespace
