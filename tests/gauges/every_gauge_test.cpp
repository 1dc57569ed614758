// What many gauges share, driven through the host as the simulator would drive
// them: each case runs over every gauge of the expected table it applies to, in
// every form of module, and takes what differs between gauges from the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/run/host.h"
#include "host/run/simulation_catalogue.h"
#include "tests/support/gauge_in_form.h"

namespace {

class EveryGauge : public testing::TestWithParam<GaugeInForm> {
 protected:
  void SetUp() override { host.load(GetParam().path()); }

  const ExpectedGauge& gauge() const { return *GetParam().gauge; }

  Host host;
};

// Gauges whose routines are the common form (ExpectedGauge::common_routines).
class GaugeWithCommonRoutines : public EveryGauge {};
// Gauges whose mouse regions are parents alone: no child region acts on a click.
class GaugeWithoutChildRegions : public EveryGauge {};

bool has_common_routines(const ExpectedGauge& gauge) { return gauge.common_routines; }
bool has_no_child_region(const ExpectedGauge& gauge) {
  return std::none_of(gauge.regions.begin(), gauge.regions.end(),
                      [](const ExpectedRegion& region) { return region.kind == kRegionChild; });
}

// Where the background's bitmap lies in the gauge.
PixelBox face(const ExpectedGauge& gauge) {
  const ExpectedElement& background = gauge.elements.front();
  for (const ExpectedBitmap& bitmap : gauge.bitmaps)
    if (bitmap.id == background.bitmap_id)
      return {background.placement.x, background.placement.y, bitmap.width, bitmap.height};
  throw std::out_of_range("no background bitmap for " + gauge.deliverable);
}

PixelPoint middle_of(const PixelBox& box) { return {box.x + box.width / 2, box.y + box.height / 2}; }

// Points all over the gauge: its first pixel, the face's middle and far corner,
// and where each element on the face is placed (a needle's pivot, a sprite's window).
std::vector<PixelPoint> points_all_over(const ExpectedGauge& gauge) {
  const PixelBox f = face(gauge);
  std::vector<PixelPoint> points = {{0, 0}, middle_of(f), {f.x + f.width - 1, f.y + f.height - 1}};
  for (std::size_t i = 1; i < gauge.elements.size(); ++i) {
    const PixelPoint p = gauge.elements[i].placement;
    if (p.x >= f.x && p.y >= f.y && p.x < f.x + f.width && p.y < f.y + f.height) points.push_back(p);
  }
  return points;
}

std::string point_text(PixelPoint p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Load, install, init, update, generate, draw, query, kill and unload, each
// routine calling its elements' service alone.
const std::vector<std::string> kCommonLifeCycle = {
    "on_module_load",
    "gauge_install", "host_install_elements", "host_install_mouse", "host_register_mouse",
    "gauge_init", "host_init_elements",
    "gauge_update", "host_update_elements",
    "gauge_generate", "host_generate_elements",
    "gauge_draw", "host_draw_elements",
    "gauge_query", "host_query_elements",
    "gauge_kill", "host_unregister_mouse", "host_kill_elements",
    "on_module_unload"};

TEST_P(GaugeWithCommonRoutines, RoutinesAreTheCommonFormAndBindNoVariable) {
  host.install(7);
  host.init();
  host.update();
  host.generate(3);
  host.draw();
  host.query();
  host.kill();
  host.unload();
  EXPECT_EQ(life_cycle_names(host.trace()), kCommonLifeCycle);
  EXPECT_TRUE(host.violations().empty()) << host.violations().front();
}

// Installed with 7 and generated with 3: the host sees both values, the root,
// and the background image record's location plus one word.
TEST_P(GaugeWithCommonRoutines, InstallPassesItsValuesAndTheBackgroundImageLocation) {
  host.install(7);
  host.generate(3);
  const Trace& trace = host.trace();
  EXPECT_EQ(trace[2].arg("root"), "element 0");
  EXPECT_EQ(trace[2].arg("install_value"), "7");
  EXPECT_EQ(trace[3].arg("image_location"), "background image record + 4");
  EXPECT_EQ(trace[3].arg("descriptor"), "gauge descriptor");
  EXPECT_EQ(trace.back().arg("generate_value"), "3");
}

TEST_P(GaugeWithoutChildRegions, AClickAnywhereRunsNoModuleCodeAndShowsItsHelpText) {
  host.run(1);
  host.clear_trace();
  // The outermost parent's, which may be none (0).
  const std::uint32_t help_text = gauge().regions.front().help_text;
  for (const PixelPoint p : points_all_over(gauge())) {
    const ClickResult result = host.click(p.x, p.y);
    EXPECT_EQ(result.action, ClickResult::Action::Nothing) << point_text(p);
    EXPECT_EQ(result.help_text, help_text) << point_text(p);
  }
  EXPECT_TRUE(host.trace().empty());
}

TEST_P(EveryGauge, NoRegionTakesAClickBeforeInstallOrAfterKill) {
  const PixelPoint middle = middle_of(face(gauge()));
  EXPECT_EQ(host.click(middle.x, middle.y).action, ClickResult::Action::NotRegistered);
  host.run(1);
  host.kill();
  EXPECT_EQ(host.click(middle.x, middle.y).action, ClickResult::Action::NotRegistered);
}

// The host names what every gauge reads: its variables are the catalogue's, and
// so are the key events its clicks send.
TEST_P(EveryGauge, WhatItReadsAndSendsIsInTheCatalogue) {
  host.run(1);
  ASSERT_FALSE(host.bound_variables().empty());
  for (const std::uint32_t id : host.bound_variables())
    EXPECT_NE(find_catalogue_variable(id), nullptr) << "variable " << id;
  for (const ExpectedRegion& region : gauge().regions) {
    const PixelPoint inside = middle_of(region.box);
    host.click(inside.x, inside.y);
  }
  for (const KeyEvent& event : host.sent_events()) EXPECT_NE(find_catalogue_key_event(event.id), nullptr) << event.id;
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryGauge, testing::ValuesIn(gauges_in_forms(module_forms())),
                         gauge_in_form_test_name);
INSTANTIATE_TEST_SUITE_P(Forms, GaugeWithCommonRoutines,
                         testing::ValuesIn(gauges_in_forms(module_forms(), has_common_routines)),
                         gauge_in_form_test_name);
INSTANTIATE_TEST_SUITE_P(Forms, GaugeWithoutChildRegions,
                         testing::ValuesIn(gauges_in_forms(module_forms(), has_no_child_region)),
                         gauge_in_form_test_name);

}  // namespace
