// Values that are no numbers, or infinite, give a defined picture: the element
// at rest. A drawing error is a failure naming the element, never a picture
// with parts missing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "tests/render/render_support.h"
#include "tests/support/expect_error.h"

namespace {

constexpr std::uint32_t kAdiPitch = 78, kAdiBank = 80, kNeedleInput = 208;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

RgbaImage drawn(const char* module, const std::vector<Setting>& settings) {
  Host host;
  start_gauge(host, module, settings);
  return render_gauge(host);
}

// The bank reaches the sphere and the ring without a callback of the gauge's.
TEST(UnusableValueRenderTest, ABankOfNoNumberShowsTheSpritesAtRest) {
  const RgbaImage level = drawn(ADI_MODULE_PATH, {{kAdiPitch, 0}, {kAdiBank, 0}});
  for (const double bank : {kNan, kInfinity, -kInfinity})
    EXPECT_TRUE(differing_pixels(drawn(ADI_MODULE_PATH, {{kAdiPitch, 0}, {kAdiBank, bank}}), level).empty()) << bank;
}

// The fixture's needle callback hands the host its input as it is.
TEST(UnusableValueRenderTest, ANeedleValueOfNoNumberRestsOnTheFirstScaleEntry) {
  const RgbaImage at_rest = drawn(FIXTURE_SOUND_PATH, {{kNeedleInput, 0}});
  for (const double value : {kNan, kInfinity, -kInfinity}) {
    Host host;
    start_gauge(host, FIXTURE_SOUND_PATH, {{kNeedleInput, value}});
    for (const ElementState& state : host.elements()) {
      if (state.kind != kNeedleElement) continue;
      EXPECT_DOUBLE_EQ(state.value, state.scale.front().value) << value;
      EXPECT_TRUE(std::isfinite(state.angle)) << value;
    }
    EXPECT_TRUE(differing_pixels(render_gauge(host), at_rest).empty()) << value;
  }
}

TEST(UnusableValueRenderTest, ADrawingErrorFailsNamingTheElement) {
  Host host;
  start_gauge(host, ADI_MODULE_PATH, {{kAdiPitch, 0}, {kAdiBank, 0}});
  // A magnification of no number in the sphere's record: no transformation can draw it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const RecordView sphere = host.record(host.elements()[1]);
  host.module().memory().write(sphere.address_of(kSpriteLayout.magnification_x), &nan, sizeof nan);
  expect_error<std::runtime_error>([&] { render_gauge(host); }, "element 1 (sprite) cannot be drawn",
                                   "drawn without the sphere");
}

}  // namespace

namespace {

// Module text is in code page 1252: a degree sign is one byte, which is no UTF-8.
TEST(UnusableValueRenderTest, AReadoutWithADegreeSignIsDrawnWhole) {
  Host host;
  start_gauge(host, FIXTURE_NATIVE_REENTRY_PATH, {});
  const int readout = 2;
  ASSERT_EQ(host.elements()[readout].text, "0000\u00B0");
  const RgbaImage whole = render_gauge(host);
  EXPECT_FALSE(differing_pixels(whole, render_gauge(host, {.elements = {0, 1}})).empty());
}

}  // namespace
