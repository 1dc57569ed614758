// conformance_runner MODULE_DIR ART_DIR
//
// Loads every registered gauge's Windows module with LoadLibrary through the host
// core and drives its cases, as the native tests drive the native modules. Before
// a gauge's own cases it checks what every module shares: it loads and names its
// gauge, carries as bitmap resources exactly the bitmaps drawn for it (ART_DIR/
// <deliverable>/<id>.bmp), and carries its version. Prints one line per failed
// check, then "N passed, N failed"; exits non-zero on any failure.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/inspect/bitmap.h"
#include "tests/windows/gauge_suite.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void check_bitmaps(const LoadedModule& module, const fs::path& art_dir, Checks& checks) {
  auto note = checks.note("bitmap resources");
  std::size_t drawn = 0;
  for (const auto& entry : fs::directory_iterator(art_dir)) {
    if (entry.path().extension() != ".bmp") continue;
    ++drawn;
    const std::int32_t id = std::stoi(entry.path().stem().string());
    auto bitmap_note = checks.note("bitmap " + std::to_string(id));
    const Bitmap* resource = module.bitmap(id);
    if (!CHECK(resource != nullptr)) continue;
    const Bitmap file = decode_bmp_file(read_file(entry.path()));
    CHECK_EQ(resource->width, file.width);
    CHECK_EQ(resource->height, file.height);
    CHECK_EQ(resource->bits_per_pixel, file.bits_per_pixel);
    CHECK(resource->palette == file.palette);
    CHECK(resource->pixels == file.pixels);
  }
  CHECK(drawn > 0);
  CHECK_EQ(module.bitmaps().size(), drawn);
}

std::string version_text(DWORD most, DWORD least) {
  return std::to_string(HIWORD(most)) + "." + std::to_string(LOWORD(most)) + "." + std::to_string(HIWORD(least)) + "." +
         std::to_string(LOWORD(least));
}

void check_version(const std::string& path, const char* expected, Checks& checks) {
  auto note = checks.note("version resource");
  DWORD ignored = 0;
  std::vector<std::uint8_t> info(GetFileVersionInfoSizeA(path.c_str(), &ignored));
  if (!CHECK(!info.empty() && GetFileVersionInfoA(path.c_str(), 0, DWORD(info.size()), info.data()))) return;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  if (!CHECK(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &size) && size >= sizeof *fixed)) return;
  CHECK_EQ(version_text(fixed->dwFileVersionMS, fixed->dwFileVersionLS), std::string(expected));
  CHECK_EQ(version_text(fixed->dwProductVersionMS, fixed->dwProductVersionLS), std::string(expected));
  CHECK_EQ(fixed->dwFileType, DWORD(VFT_DLL));
}

// Runs one step with a fresh host holding the module; a refused module or a thrown error fails the step.
template <typename Step>
void with_module(const std::string& path, Checks& checks, Step&& step) {
  try {
    Host host;
    host.load(path);
    step(host);
  } catch (const std::exception& e) {
    checks.fail(std::string("threw: ") + e.what());
  }
}

}  // namespace

std::vector<GaugeSuite>& registered_suites() {
  static std::vector<GaugeSuite> suites;
  return suites;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: conformance_runner MODULE_DIR ART_DIR\n");
    return 2;
  }
  const fs::path module_dir = argv[1];
  const fs::path art_root = argv[2];
  Checks checks;
  if (registered_suites().empty()) checks.fail("no gauge suites are registered");
  for (const GaugeSuite& suite : registered_suites()) {
    auto gauge_note = checks.note(suite.deliverable);
    const std::string path = (module_dir / (std::string(suite.deliverable) + ".gau")).string();
    with_module(path, checks, [&](Host& host) {
      CHECK_EQ(host.module().gauge_name(), std::string(suite.gauge_name));
      check_bitmaps(host.module(), art_root / suite.deliverable, checks);
    });
    check_version(path, suite.version, checks);
    for (const GaugeCase& gauge_case : suite.cases) {
      auto case_note = checks.note(gauge_case.name);
      with_module(path, checks, [&](Host& host) { gauge_case.run(host, checks); });
    }
  }
  if (!registered_suites().empty()) {
    auto note = checks.note("host");
    // A drawn bitmap: a file that is no library at all.
    check_refusals((art_root / registered_suites().front().deliverable / "4096.bmp").string(), checks);
  }
  std::printf("%d passed, %d failed\n", checks.passed(), checks.failed());
  return checks.failed() == 0 ? 0 : 1;
}
