// The spoiler position indicator, driven through the host: the needle on the
// mean of the two spoiler halves, and the face's halves stepping the spoilers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/run/host.h"
#include "host/run/needle_motion.h"
#include "tests/support/module_forms.h"
#include "tests/support/module_residency.h"

namespace {

constexpr std::uint32_t kLeftHalf = 325;
constexpr std::uint32_t kRightHalf = 327;
constexpr std::uint32_t kSpoilerEvent = 0x100FA;
constexpr int kStepDownX = 20, kStepUpX = 66, kClickY = 40;

class SpoilerGauge : public testing::TestWithParam<TestedModuleForm> {
 protected:
  void SetUp() override { fresh_load(); }

  // Unloading first discards the module's own data, so the click sequences start from detent 0
  // again. SetUp calls this too, when the new host has nothing loaded yet.
  void fresh_load() {
    host.unload();
    // Only the system's loader can keep a module mapped; an emulated module's
    // memory is the host's and goes with its unload.
    if (GetParam().in_process) {
      ASSERT_FALSE(module_resident(module_path().c_str())) << "the module stayed loaded after unload";
    }
    host.load(module_path());
    host.run(0);
  }

  std::string module_path() const { return GetParam().path("vq4.spoilers"); }

  // Element 1 is the needle; at() throws if the module installed fewer elements.
  const ElementState& needle() const { return host.elements().at(1); }

  // Runs exactly one update and returns the needle's value, which follows the input at once. The
  // angle does not: it is still held back by the turn-rate limit after this call.
  double shown_value(double left, double right) {
    host.simulation().set(kLeftHalf, left);
    host.simulation().set(kRightHalf, right);
    host.update();
    return needle().value;
  }

  // Clicks the halves named by a sequence of 'L' and 'R' and returns the values sent.
  std::vector<std::uint32_t> click_halves(const std::string& halves) {
    std::vector<std::uint32_t> sent;
    for (const char half : halves) {
      // Clearing before each click keeps the events of earlier clicks out of the loop below.
      host.clear_trace();
      const ClickResult result = host.click(half == 'L' ? kStepDownX : kStepUpX, kClickY);
      // EXPECT is used because gtest's ASSERT macros cannot return from a function that yields a
      // value.
      EXPECT_EQ(result.action, ClickResult::Action::Handler);
      EXPECT_EQ(result.handler_result, 0u);
      for (const TraceEntry& e : host.trace())
        if (e.name == "host_send_event") {
          // The trace holds arguments as decimal text, so 0x100FA is compared as "65786".
          EXPECT_EQ(e.arg("key_event"), std::to_string(kSpoilerEvent));
          sent.push_back(std::uint32_t(std::stoul(e.arg("value"))));
        }
    }
    return sent;
  }

  Host host;
};

TEST_P(SpoilerGauge, BindsItsSecondVariableFirstAndRefreshesItInTheCallback) {
  // SetUp has already loaded the module; unloading and clearing the trace makes the recorded calls
  // begin with on_module_load.
  host.unload();
  host.clear_trace();
  host.load(module_path());
  host.run(1);
  host.kill();
  std::vector<std::string> calls;
  for (const TraceEntry& e : host.trace()) calls.push_back(e.name);
  const std::vector<std::string> expected = {
      "on_module_load",
      "gauge_install", "host_init_variable", "host_install_elements", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_elements",
      "gauge_update", "host_update_elements", "host_read_variable", "input callback",
      "gauge_generate", "host_generate_elements",
      "gauge_draw", "host_draw_elements",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements"};
  EXPECT_EQ(calls, expected);
  // Entries 2 and 10 of the list above are host_init_variable and host_read_variable; both must
  // name the right half, 327.
  EXPECT_EQ(host.trace()[2].arg("variable"), "327");
  EXPECT_EQ(host.trace()[10].arg("variable"), "327");
  // gtest evaluates the streamed message on failure alone, so front() is not called on an empty
  // list.
  EXPECT_TRUE(host.violations().empty()) << host.violations().front();
}

TEST_P(SpoilerGauge, NeedleShowsTheMeanOfBothHalvesHeldTo0Through16382) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double left, right, shown;
  };
  // The limits apply to the mean, not to each half: 16382 and 16383 average 16382.5 and show
  // 16382, while -100 and 50 average -25 and show 0. Two values of 1e308 add up past the range of
  // a double and still show the upper limit. Infinities of opposite sign have no mean, and like
  // NaN they show 0.
  const Case cases[] = {
      {0, 0, 0},           {8192, 8192, 8192},    {0, 16384, 8192},       {16384, 0, 8192},
      {4096, 4097, 4096.5}, {16382, 16382, 16382}, {16382, 16383, 16382},  {16383, 16383, 16382},
      {16384, 16384, 16382}, {1e308, 1e308, 16382}, {HUGE_VAL, 0, 16382},  {-1, 0, 0},
      {-100, 50, 0},       {-1e308, -1e308, 0},   {nan, 0, 0},            {0, nan, 0},
      {nan, nan, 0},       {HUGE_VAL, -HUGE_VAL, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(shown_value(c.left, c.right), c.shown) << "325 = " << c.left << ", 327 = " << c.right;
  EXPECT_TRUE(host.violations().empty()) << host.violations().front();
}

TEST_P(SpoilerGauge, CallbackLeavesBothVariableRecordsAsTheHostWroteThem) {
  // The mean of 100 and 300 is 200. The callback returns it as its result, while the needle's own
  // input record must still hold the left half's 100.
  shown_value(100, 300);
  const RecordView input = host.record(needle()).record(kNeedleLayout.input);
  EXPECT_DOUBLE_EQ(input.real(kVariableLayout.current_value), 100);
  EXPECT_EQ(host.trace().back().arg("result"), "200");
}

TEST_P(SpoilerGauge, ClickSequencesFromLoadStepBetweenTheFiveDetents) {
  struct Case {
    const char* halves;
    std::vector<std::uint32_t> sent;
  };
  // Each click moves one detent of 4096 between 0 and 16384. At either end a further click still
  // sends an event, repeating the end value: the fifth R sends 16384 again and an L straight after
  // loading sends 0.
  const Case cases[] = {
      {"RRRRR", {4096, 8192, 12288, 16384, 16384}},
      {"L", {0}},
      {"LLR", {0, 0, 4096}},
      {"RRL", {4096, 8192, 4096}},
      {"RRR", {4096, 8192, 12288}},
      {"RRRRRRLLLLLL", {4096, 8192, 12288, 16384, 16384, 16384, 12288, 8192, 4096, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The detent is kept by the module, so without a new load each case would continue from the
    // previous one.
    fresh_load();
    EXPECT_EQ(click_halves(c.halves), c.sent) << c.halves;
  }
}

TEST_P(SpoilerGauge, ClicksStepFromTheRememberedDetentNotFromTheSpoilers) {
  // With the spoilers already at 16384, a step taken from their position would send 16384 again.
  // The expected 4096 shows that the step starts from the remembered detent 0.
  host.simulation().set(kLeftHalf, 16384);
  host.simulation().set(kRightHalf, 16384);
  host.update();
  EXPECT_EQ(click_halves("R"), std::vector<std::uint32_t>{4096});
}

TEST_P(SpoilerGauge, DetentOutlivesKillAndInstallWhileTheModuleStaysLoaded) {
  click_halves("RR");
  // Kill and run install the gauge again without unloading the module. Two clicks left the detent
  // at 8192, so the next one must send 12288.
  host.kill();
  host.run(1);
  EXPECT_EQ(click_halves("R"), std::vector<std::uint32_t>{12288});
}

TEST_P(SpoilerGauge, EachHalfOfTheFaceStepsOneWay) {
  struct Case {
    int x, y;
    ClickResult::Action action;
    int region;
    int cursor;
  };
  using A = ClickResult::Action;
  // The boxes are 43 wide from x 0 and from x 44; the host counts their right
  // and bottom edges out, so columns 43 and 87 belong to neither half.
  const Case cases[] = {
      {0, 0, A::Handler, 1, 2},    {42, 85, A::Handler, 1, 2}, {43, 40, A::Nothing, -1, -1},
      {44, 0, A::Handler, 2, 1},   {86, 85, A::Handler, 2, 1}, {87, 40, A::Nothing, -1, -1},
      {20, 86, A::Nothing, -1, -1},
  };
  for (const Case& c : cases) {
    const ClickResult result = host.click(c.x, c.y);
    EXPECT_EQ(result.action, c.action) << c.x << ", " << c.y;
    EXPECT_EQ(result.region, c.region) << c.x << ", " << c.y;
    EXPECT_EQ(result.cursor, c.cursor) << c.x << ", " << c.y;
    // The help text is the same for all these points, including those in neither half.
    EXPECT_EQ(result.help_text, 41251u) << c.x << ", " << c.y;
  }
  // Both halves answer the left press alone.
  EXPECT_EQ(host.click(kStepUpX, kClickY, kMouseRepeatWhileHeld).action, A::Nothing);
  EXPECT_EQ(host.click(kStepDownX, kClickY, 0x00000001).action, A::Nothing);
}

TEST_P(SpoilerGauge, AHalfStepsOnceOnThePressNeitherOnTheReleaseNorWhileHeld) {
  host.clear_trace();
  EXPECT_EQ(host.release(kStepUpX, kClickY).action, ClickResult::Action::Nothing);
  EXPECT_TRUE(host.trace().empty()) << "a release runs no module code";
  for (const int x : {kStepUpX, kStepDownX}) {
    const std::size_t sent_before = host.simulation().received().size();
    // Two seconds of holding must add exactly one event to those received so far.
    const HoldResult held = host.hold(x, kClickY, 2.0);
    EXPECT_EQ(held.press.action, ClickResult::Action::Handler);
    EXPECT_FALSE(held.press.repeats);
    EXPECT_TRUE(held.repeats.empty());
    EXPECT_EQ(host.simulation().received().size(), sent_before + 1);
  }
  // The upper step came first and sent 4096, and the lower step then brought the spoilers back to
  // 0.
  EXPECT_DOUBLE_EQ(host.simulation().get(kRightHalf), 0);
}

TEST_P(SpoilerGauge, NeedleFollowsAClickOnceTheSimulationHasMovedTheSpoilers) {
  click_halves("RR");
  EXPECT_DOUBLE_EQ(host.simulation().get(kLeftHalf), 8192);
  EXPECT_DOUBLE_EQ(host.simulation().get(kRightHalf), 8192);
  // From its rest the needle turns clockwise by about 113 degrees to the 8192 mark. At six degrees
  // an update that takes 19 updates, so 30 are enough.
  for (int i = 0; i < 30; ++i) host.update();
  EXPECT_DOUBLE_EQ(needle().value, 8192);
  EXPECT_NEAR(needle().point_x, 76, 0.5);
  EXPECT_NEAR(needle().point_y, 36, 0.5);
}

TEST_P(SpoilerGauge, NeedlePointsAtTheMarkOfEachDetent) {
  struct Case {
    double value;
    int x, y;
  };
  const Case cases[] = {{0, 26, 15}, {4096, 58, 12}, {8192, 76, 36}, {12288, 65, 65}};
  // The values rise, so each case starts from the mark the previous one reached. The top detent
  // has its own test, because 16384 is shown as 16382.
  for (const Case& c : cases) {
    host.simulation().set(kLeftHalf, c.value);
    host.simulation().set(kRightHalf, c.value);
    for (int i = 0; i < 60; ++i) host.update();  // long enough for the turn-rate limit
    EXPECT_NEAR(needle().point_x, c.x, 0.5) << c.value;
    EXPECT_NEAR(needle().point_y, c.y, 0.5) << c.value;
  }
}

TEST_P(SpoilerGauge, AtTheTopDetentTheNeedleStopsJustShortOfFull) {
  click_halves("RRRR");
  EXPECT_DOUBLE_EQ(host.simulation().get(kLeftHalf), 16384);
  for (int i = 0; i < 60; ++i) host.update();
  // The reference angle is computed from the needle's own scale at 16383, one above the highest
  // value the gauge shows. The needle must therefore stop below it, but by less than a tenth of a
  // degree.
  const double full =
      needle_pose(host.record(needle()).point(kElementBaseLayout.placement), needle().scale, 16383.0).angle;
  EXPECT_DOUBLE_EQ(needle().value, 16382);
  EXPECT_LT(needle().angle, full);
  EXPECT_NEAR(needle().angle, full, 0.1);
  EXPECT_NEAR(needle().point_x, 22, 1.0);
  EXPECT_NEAR(needle().point_y, 68, 1.0);
}

TEST_P(SpoilerGauge, NeedleTurnsAtMostSixDegreesPerUpdate) {
  shown_value(8192, 8192);
  // The rest direction runs from the pivot to the mark of 0 and is about 326.3 degrees. The single
  // update inside shown_value may add six degrees, although the 8192 mark lies much farther on.
  const double rest = direction_degrees({44, 42}, {26, 15});
  EXPECT_NEAR(needle().angle, rest + 6.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Forms, SpoilerGauge, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
