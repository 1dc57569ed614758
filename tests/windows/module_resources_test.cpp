// What only a Windows module carries, read back through Windows itself: the
// bitmaps the art tool drew for it as numbered bitmap resources, and its
// version resource. The host loads each module, so its gauge is named too.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/inspect/bitmap.h"
#include "host/run/host.h"
#include "tests/support/expected_gauges.h"

namespace {

namespace fs = std::filesystem;

// One row of the table the tests below run over. `deliverable` does triple duty: it looks up the
// expected gauge, names the art folder under GAUGE_ART_ROOT and, with its punctuation replaced,
// names the test. `path` is the module file the host loads and the version calls read.
struct WindowsModule {
  const char* deliverable;
  const char* path;
};

// GoogleTest finds this by argument-dependent lookup, so a failing test shows the deliverable
// instead of the struct's raw bytes.
void PrintTo(const WindowsModule& module, std::ostream* out) { *out << module.deliverable; }

const WindowsModule kModules[] = {
    {"vq4.spoilers", SPOILERS_MODULE_PATH},
    {"OWK_QL6.egt.3", EGT3_MODULE_PATH},
    {"OWK_QL6.egt.4", EGT4_MODULE_PATH},
    {"EPR", EPR_MODULE_PATH},
    {"OWK_JV3.oil_press2", OIL_PRESSURE_MODULE_PATH},
    {"TRAQ_DD_FF_LEFT", FUEL_FLOW_MODULE_PATH},
    {"XJ_tavolern.Adi", ADI_MODULE_PATH},
    {"PEX3.AltSelector", ALTITUDE_SELECTOR_MODULE_PATH},
};

// Binary mode keeps line-end bytes as they are in the file. A file that cannot be opened gives an
// empty vector, not an error.
std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Four numbers, as the fixed part of a version resource holds them.
std::string four_part_version(std::string version) {
  for (auto dots = std::count(version.begin(), version.end(), '.'); dots < 3; ++dots) version += ".0";
  return version;
}

std::string version_text(DWORD most, DWORD least) {
  return std::to_string(HIWORD(most)) + "." + std::to_string(LOWORD(most)) + "." + std::to_string(HIWORD(least)) + "." +
         std::to_string(LOWORD(least));
}

class WindowsModuleResources : public testing::TestWithParam<WindowsModule> {
 protected:
  const ExpectedGauge& expected() const { return expected_gauge(GetParam().deliverable); }
};

TEST_P(WindowsModuleResources, LoadsAndNamesItsGauge) {
  Host host;
  host.load(GetParam().path);
  EXPECT_EQ(host.module().gauge_name(), expected().name);
}

TEST_P(WindowsModuleResources, CarriesExactlyTheBitmapsDrawnForItAsResources) {
  Host host;
  host.load(GetParam().path);
  std::size_t drawn = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(GAUGE_ART_ROOT) / GetParam().deliverable)) {
    if (entry.path().extension() != ".bmp") continue;
    ++drawn;
    // The file's stem is the resource id, so 4096.bmp is looked up as 4096; a stem that starts
    // with no number makes `stoi` throw and fails the test.
    const std::int32_t id = std::stoi(entry.path().stem().string());
    SCOPED_TRACE("bitmap " + std::to_string(id));
    const Bitmap* resource = host.module().bitmap(id);
    // An ASSERT, because the comparisons below read through the pointer.
    ASSERT_NE(resource, nullptr);
    const Bitmap file = decode_bmp_file(read_file(entry.path()));
    EXPECT_EQ(resource->width, file.width);
    EXPECT_EQ(resource->height, file.height);
    EXPECT_EQ(resource->bits_per_pixel, file.bits_per_pixel);
    EXPECT_EQ(resource->palette, file.palette);
    EXPECT_EQ(resource->pixels, file.pixels);
  }
  // Without this, an art folder with no bitmaps would match a module with none and prove nothing.
  EXPECT_GT(drawn, 0u);
  // Each drawn id was found above, so an equal count means the module carries no bitmap beyond the
  // drawn ones.
  EXPECT_EQ(host.module().bitmaps().size(), drawn);
}

TEST_P(WindowsModuleResources, CarriesItsVersionAsADll) {
  const char* path = GetParam().path;
  DWORD ignored = 0;
  // The size is 0 when Windows finds no version information, which leaves `info` empty for the
  // next check.
  std::vector<std::uint8_t> info(GetFileVersionInfoSizeA(path, &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, DWORD(info.size()), info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  // The root block "\\" is the fixed part of the resource. `fixed` points into `info`, so the
  // buffer must outlive every use of it.
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &size));
  ASSERT_GE(size, sizeof *fixed);
  const std::string version = four_part_version(expected().file_version);
  EXPECT_EQ(version_text(fixed->dwFileVersionMS, fixed->dwFileVersionLS), version);
  EXPECT_EQ(version_text(fixed->dwProductVersionMS, fixed->dwProductVersionLS), version);
  EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));
}

INSTANTIATE_TEST_SUITE_P(Modules, WindowsModuleResources, testing::ValuesIn(kModules),
                         [](const testing::TestParamInfo<WindowsModule>& param) {
                           // GoogleTest takes only letters, digits and underscores in a
                           // parameter's name, so "vq4.spoilers" becomes "vq4_spoilers". Two
                           // deliverables that differ only in punctuation would clash, as names
                           // must be unique.
                           std::string name = param.param.deliverable;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
