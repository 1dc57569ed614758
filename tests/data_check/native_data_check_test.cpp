// Each native module holds exactly the records, regions and bitmaps its gauge is
// designed with: read from the file without running it, and read again from the
// module as the host loads it, both against the one expected table.
#include <gtest/gtest.h>

#include <cctype>

#include "host/run/host.h"
#include "host/inspect/module_file.h"
#include "host/inspect/static_module.h"
#include "tests/support/gauge_record_checks.h"

namespace {

struct NativeModule {
  const char* deliverable;
  const char* path;
};

void PrintTo(const NativeModule& module, std::ostream* out) { *out << module.deliverable; }

const NativeModule kModules[] = {
    {"vq4.spoilers", SPOILERS_MODULE_PATH},        {"OWK_QL6.egt.3", EGT3_MODULE_PATH},
    {"OWK_QL6.egt.4", EGT4_MODULE_PATH},           {"EPR", EPR_MODULE_PATH},
    {"OWK_JV3.oil_press2", OIL_PRESSURE_MODULE_PATH}, {"TRAQ_DD_FF_LEFT", FUEL_FLOW_MODULE_PATH},
    {"XJ_tavolern.Adi", ADI_MODULE_PATH},          {"PEX3.AltSelector", ALTITUDE_SELECTOR_MODULE_PATH},
};

class NativeDataCheck : public testing::TestWithParam<NativeModule> {};

TEST_P(NativeDataCheck, FileHoldsTheGaugesRecordsRegionsAndBitmaps) {
  const ExpectedGauge& expected = expected_gauge(GetParam().deliverable);
  const auto file = ModuleFile::read(GetParam().path);
  const StaticModule module = decode_module_file(*file);
  EXPECT_EQ(module.pointer_size, 8u);
  expect_gauge_records(module, expected);
  ASSERT_TRUE(module.regions.has_value()) << module.regions_source;
  expect_gauge_regions(*module.regions, expected);
  expect_gauge_bitmaps(module.bitmaps, expected);
  expect_sound_gauge_data(module, *module.regions);
}

// The loaded records are what the host follows; the region list is the one the
// module hands over in gauge_install, which must be the one found in the file.
TEST_P(NativeDataCheck, LoadedModuleHoldsTheSameRecordsAndHandsOverTheRegionListFoundInTheFile) {
  const ExpectedGauge& expected = expected_gauge(GetParam().deliverable);
  Host host;
  host.load(GetParam().path);
  const ModuleMemory& memory = host.module().memory();
  const ModuleAddress linkage = host.module().records().linkage.address();
  const StaticModule loaded =
      decode_records(memory, linkage, host.module().records().import_table_address, GetParam().path);
  expect_gauge_records(loaded, expected, RecordsReadFrom::LoadedModule);

  host.install();
  ASSERT_NE(host.installed_regions(), 0u);
  expect_gauge_regions(decode_region_list(memory, host.installed_regions(), GetParam().path), expected);
  const StaticModule from_file = decode_module_file(*ModuleFile::read(GetParam().path));
  EXPECT_EQ(host.installed_regions() - linkage, from_file.regions_address - from_file.linkage.address())
      << "the region list found in the file is not the one gauge_install hands over";
  host.kill();
}

INSTANTIATE_TEST_SUITE_P(Modules, NativeDataCheck, testing::ValuesIn(kModules),
                         [](const testing::TestParamInfo<NativeModule>& param) {
                           std::string name = param.param.deliverable;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
