// The shipped 32-bit module, run under emulation, draws the very picture its
// native build draws, pixel for pixel, in every reference scene.
#include <gtest/gtest.h>

#include "tests/render/render_support.h"
#include "tests/support/module_forms.h"

namespace {

RgbaImage drawn(const std::string& form, const Scene& scene) {
  Host host;
  start_gauge(host, module_form(form).path(scene.deliverable), scene.settings);
  return render_gauge(host);
}

class EmulatedPicture : public testing::TestWithParam<Scene> {};

TEST_P(EmulatedPicture, EqualsTheNativeModulesPicture) {
  const RgbaImage native = drawn("native", GetParam());
  const RgbaImage emulated = drawn("windows_x86", GetParam());
  ASSERT_EQ(emulated.width, native.width);
  ASSERT_EQ(emulated.height, native.height);
  EXPECT_TRUE(differing_pixels(native, emulated).empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, EmulatedPicture, testing::ValuesIn(reference_scenes()),
                         [](const testing::TestParamInfo<Scene>& scene) { return std::string(scene.param.name); });

}  // namespace
