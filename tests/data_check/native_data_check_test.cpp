// Each native module holds exactly the records, regions and bitmaps its gauge is
// designed with: read from the file without running it, and read again from the
// module as the host loads it, both against the one expected table.
#include <gtest/gtest.h>

#include <cctype>

#include "host/host.h"
#include "host/live_module_memory.h"
#include "host/module_file.h"
#include "host/static_module.h"
#include "tests/support/gauge_record_checks.h"

#ifndef SPOILERS_MODULE_PATH
#define SPOILERS_MODULE_PATH nullptr
#endif
#ifndef EGT3_MODULE_PATH
#define EGT3_MODULE_PATH nullptr
#endif
#ifndef EGT4_MODULE_PATH
#define EGT4_MODULE_PATH nullptr
#endif
#ifndef EPR_MODULE_PATH
#define EPR_MODULE_PATH nullptr
#endif
#ifndef OIL_PRESSURE_MODULE_PATH
#define OIL_PRESSURE_MODULE_PATH nullptr
#endif
#ifndef FUEL_FLOW_MODULE_PATH
#define FUEL_FLOW_MODULE_PATH nullptr
#endif
#ifndef ADI_MODULE_PATH
#define ADI_MODULE_PATH nullptr
#endif
#ifndef ALTITUDE_SELECTOR_MODULE_PATH
#define ALTITUDE_SELECTOR_MODULE_PATH nullptr
#endif

namespace {

struct NativeModule {
  const char* deliverable;
  const char* path;  // null until the gauge's module lands
};

void PrintTo(const NativeModule& module, std::ostream* out) { *out << module.deliverable; }

const NativeModule kModules[] = {
    {"vq4.spoilers", SPOILERS_MODULE_PATH},        {"OWK_QL6.egt.3", EGT3_MODULE_PATH},
    {"OWK_QL6.egt.4", EGT4_MODULE_PATH},           {"EPR", EPR_MODULE_PATH},
    {"OWK_JV3.oil_press2", OIL_PRESSURE_MODULE_PATH}, {"TRAQ_DD_FF_LEFT", FUEL_FLOW_MODULE_PATH},
    {"XJ_tavolern.Adi", ADI_MODULE_PATH},          {"PEX3.AltSelector", ALTITUDE_SELECTOR_MODULE_PATH},
};

class NativeDataCheck : public testing::TestWithParam<NativeModule> {
 protected:
  void SetUp() override {
    if (GetParam().path == nullptr) GTEST_SKIP() << "module " << GetParam().deliverable << " has not landed in main yet";
  }
};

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
  const LiveModuleMemory memory(host.module().image());
  const auto address = [](const void* p) { return std::uint64_t(reinterpret_cast<std::uintptr_t>(p)); };
  const std::uint64_t linkage = address(host.module().linkage());
  const StaticModule loaded = decode_records(memory, linkage, address(host.module().imports()), GetParam().path);
  expect_gauge_records(loaded, expected, RecordsReadFrom::LoadedModule);

  host.install();
  ASSERT_NE(host.installed_regions(), nullptr);
  expect_gauge_regions(decode_region_list(memory, address(host.installed_regions()), GetParam().path), expected);
  const StaticModule from_file = decode_module_file(*ModuleFile::read(GetParam().path));
  EXPECT_EQ(address(host.installed_regions()) - linkage, from_file.regions_address - from_file.linkage.address)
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
