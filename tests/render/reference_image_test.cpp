// Each gauge drawn at a telling value, held against a stored reference picture.
// A missing or changed reference fails. References are rewritten only on request:
//   render_reference_test --update-references
// (or the build target update_render_references), after looking at the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/render/render_support.h"
#include "tests/support/module_forms.h"

namespace {

bool update_references = false;

// Colour times alpha: how a pixel looks over any backdrop. A stored picture
// keeps it to within rounding.
int premultiplied(std::uint32_t pixel, int shift) { return int((pixel >> shift & 0xFF) * (pixel >> 24) + 127) / 255; }

int differing(const RgbaImage& a, const RgbaImage& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const std::uint32_t p = a.pixels[i], q = b.pixels[i];
    bool same = std::abs(int(p >> 24) - int(q >> 24)) <= 1;
    for (int shift = 0; shift < 24 && same; shift += 8) same = std::abs(premultiplied(p, shift) - premultiplied(q, shift)) <= 1;
    count += !same;
  }
  return count;
}

class ReferenceImage : public testing::TestWithParam<Scene> {};

TEST_P(ReferenceImage, MatchesTheStoredPicture) {
  const Scene& c = GetParam();
  Host host;
  start_gauge(host, module_form("native").path(c.deliverable), c.settings);
  const RgbaImage actual = render_gauge(host);
  const std::filesystem::path reference = std::filesystem::path(RENDER_REFERENCES_DIR) / (std::string(c.name) + ".png");
  if (update_references) {
    write_png(actual, reference.string());
    return;
  }
  if (!std::filesystem::exists(reference)) {
    FAIL() << "no reference picture " << reference << "; look at the gauge, then run with --update-references";
  }
  const RgbaImage expected = read_png(reference.string());
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  const int changed = differing(actual, expected);
  if (changed != 0) {
    const std::filesystem::path drawn = std::filesystem::path(RENDER_ACTUAL_DIR) / (std::string(c.name) + ".png");
    std::filesystem::create_directories(drawn.parent_path());
    write_png(actual, drawn.string());
    ADD_FAILURE() << changed << " pixels differ from " << reference << "; this build drew " << drawn;
  }
}

INSTANTIATE_TEST_SUITE_P(Gauges, ReferenceImage, testing::ValuesIn(reference_scenes()),
                         [](const testing::TestParamInfo<Scene>& param_info) { return std::string(param_info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--update-references") == 0) update_references = true;
  return RUN_ALL_TESTS();
}
