// What a failed system does to the drawn gauge, by the response its failure
// list gives each element: hide draws nothing, rest drops needles to their
// first scale entry, freeze keeps the picture as it was, blank empties the text.
#include <gtest/gtest.h>

#include <string>

#include "tests/render/render_support.h"

namespace {

// Starts a gauge on chosen variables, fails one of its systems, updates the gauge and judges the
// drawn pixels, not the host's state. The rest, freeze and blank tests also draw the healthy gauge
// first, to have something to compare with. Hide and rest run over tables of gauges, while freeze
// and blank have one gauge each.
void fail_and_update(Host& host, std::uint32_t system) {
  host.fail_system(system);
  update_gauge(host);
}

struct HideCase {
  const char* name;
  const char* module;
  std::vector<Setting> settings;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const HideCase& c, std::ostream* out) { *out << c.name; }

class HiddenGauge : public testing::TestWithParam<HideCase> {};

TEST_P(HiddenGauge, System10LeavesNothingDrawn) {
  Host host;
  start_gauge(host, GetParam().module, GetParam().settings);
  fail_and_update(host, 10);
  const RgbaImage picture = render_gauge(host);
  int drawn = 0;
  // The top byte is alpha, so even a faintly covered pixel counts. No element list is given, so
  // the dial must vanish along with the needle.
  for (std::uint32_t p : picture.pixels) drawn += (p >> 24) != 0;
  EXPECT_EQ(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Gauges, HiddenGauge,
                         testing::Values(HideCase{"epr", EPR_MODULE_PATH, {{208, 5600}}},
                                         HideCase{"fuel_flow", FUEL_FLOW_MODULE_PATH, {{138, 7000}}}),
                         [](const testing::TestParamInfo<HideCase>& param_info) { return std::string(param_info.param.name); });

struct RestCase {
  const char* name;
  const char* module;
  std::vector<Setting> settings;
  std::uint32_t system;
  int element;
  PixelPoint placement;
  double length;
  // Only gives the direction of rest; the tip is expected at length, not here. For epr, (155, 31)
  // seen from (151, 151) is 4 right and 120 up, so a 106 pixel needle ends about 3.5 right and 106
  // up.
  PixelPoint first_dial_point;
};

void PrintTo(const RestCase& c, std::ostream* out) { *out << c.name; }

class NeedleAtRest : public testing::TestWithParam<RestCase> {};

TEST_P(NeedleAtRest, FailedSystemDropsTheNeedleToItsFirstScaleEntry) {
  const RestCase& c = GetParam();
  Host host;
  start_gauge(host, c.module, c.settings);
  const Point pivot = pixel_centre(c.placement.x, c.placement.y);
  const Point rest = polar(pivot, direction_degrees(pivot, pixel_centre(c.first_dial_point.x, c.first_dial_point.y)),
                           c.length);
  const auto tip_before = farthest_drawn_pixel(render_gauge(host, {.elements = {c.element}}), pivot);
  ASSERT_TRUE(tip_before.has_value());
  // A needle already near rest would pass the last check without the failure doing anything.
  ASSERT_GT(distance(*tip_before, rest), 10.0) << "the needle should stand away from rest before the failure";

  fail_and_update(host, c.system);
  const auto tip = farthest_drawn_pixel(render_gauge(host, {.elements = {c.element}}), pivot);
  ASSERT_TRUE(tip.has_value());
  EXPECT_LE(distance(*tip, rest), 3.0);
}

INSTANTIATE_TEST_SUITE_P(
    Gauges, NeedleAtRest,
    testing::Values(RestCase{"epr", EPR_MODULE_PATH, {{208, 5600}}, 1, 1, {151, 151}, 106, {155, 31}},
                    RestCase{"fuel_flow", FUEL_FLOW_MODULE_PATH, {{138, 7000}}, 1, 1, {157, 155}, 103, {152, 270}},
                    RestCase{"egt3_main", EGT3_MODULE_PATH, {{214, 21000}}, 2, 2, {142, 141}, 119, {237, 221}},
                    RestCase{"egt4_units", EGT4_MODULE_PATH, {{249, 25000}}, 2, 1, {218, 141}, 28, {218, 98}}),
    [](const testing::TestParamInfo<RestCase>& param_info) { return std::string(param_info.param.name); });

TEST(FrozenAdi, System8KeepsThePictureItShowedWhenItFailed) {
  Host host;
  start_gauge(host, ADI_MODULE_PATH, {{78, 10}, {80, 20}});
  const RgbaImage before = render_gauge(host);
  host.fail_system(8);
  // Both variables change before the next update, so an ADI that still followed them would draw
  // another picture.
  host.simulation().set(78, -15);
  host.simulation().set(80, -40);
  update_gauge(host);
  EXPECT_TRUE(differing_pixels(before, render_gauge(host)).empty());

  // The variables are not set again: the new picture comes from the values given during the
  // failure.
  host.repair_system(8);
  update_gauge(host);
  EXPECT_FALSE(differing_pixels(before, render_gauge(host)).empty()) << "repaired, it follows the variables again";
}

TEST(BlankReadout, System1LeavesTheReadoutWindowEmpty) {
  Host host;
  start_gauge(host, ALTITUDE_SELECTOR_MODULE_PATH, {{109, 12500}, {74, 12000}});
  // Element 0 alone is the picture that the whole gauge must equal once the text is gone.
  const RgbaImage face = render_gauge(host, {.elements = {0}});
  ASSERT_FALSE(differing_pixels(face, render_gauge(host)).empty()) << "the readout shows before the failure";
  fail_and_update(host, 1);
  EXPECT_TRUE(differing_pixels(face, render_gauge(host)).empty());
}

}  // namespace
