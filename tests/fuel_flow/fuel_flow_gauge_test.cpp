// The fuel flow gauge, driven through the host as the simulator would drive it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/run/host.h"
#include "tests/support/module_forms.h"

namespace {

constexpr std::uint32_t kFuelFlowVariable = 138;

// Runs each test below against every module form the suite is instantiated with. SetUp only loads
// the module; a test installs and initialises the gauge itself, through run() or step by step.
class FuelFlowGauge : public testing::TestWithParam<TestedModuleForm> {
 protected:
  void SetUp() override { host.load(GetParam().path("TRAQ_DD_FF_LEFT")); }

  // Element 0 is the background and element 1 the needle.
  const ElementState& needle() const { return host.elements().at(1); }
  RecordView needle_input() const { return host.record(needle()).record(kNeedleLayout.input); }

  // The gauge refreshes variable 138 after the elements, so a new value shows
  // from the second update on.
  double shown_value(double variable) {
    // Needs a gauge that is already running. For 7000, the first update shows the old value and
    // then reads 7000; the second shows 700. The value changes at once, whereas the needle's angle
    // takes further updates to follow.
    host.simulation().set(kFuelFlowVariable, variable);
    host.update();
    host.update();
    return needle().value;
  }

  std::vector<std::string> service_and_routine_calls() const { return life_cycle_names(host.trace()); }

  Host host;
};

TEST_P(FuelFlowGauge, NeedleShowsVariableTruncatedThenDividedBy10TowardZero) {
  host.run(0);
  struct Case {
    double variable;
    double shown;
  };
  // The fraction goes first and the integer division drops the rest: 1234.9 becomes 1234, then
  // 123. Both steps go toward zero, so -15.7 becomes -15, then -1, where rounding down would give
  // -2.
  const Case cases[] = {
      {0, 0},         {1234.9, 123},   {9.99, 0},      {19.99, 1},     {-9.99, 0},
      {-15.7, -1},    {-1234.9, -123}, {7000, 700},    {12000, 1200},  {20000, 2000},
      {25000, 2500},  {1e6, 100000},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_value(c.variable), c.shown) << "variable " << c.variable;
}

TEST_P(FuelFlowGauge, ValuesBeyondTheIntegerRangeSaturateAndNotANumberShowsZero) {
  host.run(0);
  struct Case {
    double variable;
    double shown;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Values are clamped to the 32-bit range before the division. 2147483647 / 10 and -2147483648 /
  // 10 both lose their last digit, so the two ends show the same magnitude, 214748364. A bare C++
  // conversion of an out-of-range double would be undefined.
  const Case cases[] = {
      {2147483647.0, 214748364},   {2147483647.9, 214748364},   {2147483648.0, 214748364},
      {1e12, 214748364},           {HUGE_VAL, 214748364},       {-2147483648.0, -214748364},
      {-2147483648.9, -214748364}, {-2147483649.0, -214748364}, {-1e12, -214748364},
      {-HUGE_VAL, -214748364},     {nan, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_value(c.variable), c.shown) << "variable " << c.variable;
}

TEST_P(FuelFlowGauge, InitBindsTheVariableAfterTheElementsAndUpdateRefreshesItAfterThem) {
  host.simulation().set(kFuelFlowVariable, 5000);
  host.install();
  // Drops the entries of loading and installing, so the expected list starts at gauge_init.
  host.clear_trace();
  host.init();
  host.update();
  const std::vector<std::string> expected = {
      "gauge_init", "host_init_elements", "host_init_variable",
      "gauge_update", "host_update_elements", "host_read_variable"};
  EXPECT_EQ(service_and_routine_calls(), expected);
  // The needle's callback runs inside the element update, before the refresh.
  std::vector<std::string> update_order;
  for (const TraceEntry& e : host.trace())
    if (e.name == "host_update_elements" || e.name == "value transform callback" || e.name == "host_read_variable")
      update_order.push_back(e.name);
  EXPECT_EQ(update_order,
            (std::vector<std::string>{"host_update_elements", "value transform callback", "host_read_variable"}));
  for (const TraceEntry& e : host.trace()) {
    if (e.name == "host_init_variable" || e.name == "host_read_variable") {
      EXPECT_EQ(e.arg("variable"), "138");
    }
  }
  // GoogleTest evaluates the streamed message only when the check fails, so front() is never
  // called on an empty list.
  EXPECT_TRUE(host.violations().empty()) << host.violations().front();
}

TEST_P(FuelFlowGauge, NoRoutineButInitBindsTheVariable) {
  host.install(7);
  host.init();
  host.update();
  host.kill();
  host.unload();
  // The trace is not cleared here, so it begins with the load done in SetUp. host_init_variable
  // must appear once, between gauge_init and gauge_update.
  const std::vector<std::string> expected = {
      "on_module_load",
      "gauge_install", "host_install_elements", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_elements", "host_init_variable",
      "gauge_update", "host_update_elements", "host_read_variable",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements",
      "on_module_unload"};
  EXPECT_EQ(service_and_routine_calls(), expected);
  EXPECT_TRUE(host.violations().empty()) << host.violations().front();
}

TEST_P(FuelFlowGauge, NeedleShowsTheValueReadByThePreviousUpdate) {
  host.simulation().set(kFuelFlowVariable, 5000);
  host.run(0);
  struct Step {
    double variable;
    double shown;
  };
  // Each new value appears one step late: 7000 is set for the third update, which still shows 500,
  // and the fourth shows 700.
  const Step steps[] = {
      {5000, 0},    // nothing read yet: the record holds its module value 0.0
      {5000, 500},
      {7000, 500},  // the new value is read after the needle took the old one
      {7000, 700},
      {-15.7, 700},
      {-15.7, -1},
  };
  for (const Step& s : steps) {
    host.simulation().set(kFuelFlowVariable, s.variable);
    host.update();
    EXPECT_EQ(needle().value, s.shown) << "update " << host.updates();
  }
}

TEST_P(FuelFlowGauge, HostPassesTheNeedlesInputValueWhichTheCallbackIgnores) {
  host.run(0);
  EXPECT_EQ(shown_value(1234.9), 123);
  // Scans the trace anew at each call, so back() is the callback's latest run.
  auto callback_calls = [&] {
    std::vector<TraceEntry> calls;
    for (const TraceEntry& e : host.trace())
      if (e.name == "value transform callback") calls.push_back(e);
    return calls;
  };
  // Input variable id 0: the host never refreshes it and passes its value, 0.0.
  EXPECT_EQ(callback_calls().back().arg("argument"), "0");
  EXPECT_EQ(callback_calls().back().arg("result"), "123");
  // A host that passes something else gets the same result.
  for (double argument : {777.0, -1e9, std::numeric_limits<double>::quiet_NaN()}) {
    // The host does not refresh this input, so the value written here is still there when the
    // callback runs. Variable 138 stays at 1234.9, which is why 123 remains the right answer.
    needle_input().set_real(kVariableLayout.current_value, argument);
    host.update();
    EXPECT_EQ(needle().value, 123) << argument;
  }
  needle_input().set_real(kVariableLayout.current_value, 0);
}

TEST_P(FuelFlowGauge, NeedlePointsAtTheDialPointOfEachScaleValue) {
  struct Case {
    double value;
    double x, y;
  };
  // The points are where the needle's tip lies, in x and y. At 2000, beyond the 1200 mark, the
  // value is still reported in full, but the tip stops only a little past the point for 1200.
  const Case cases[] = {
      {0, 152, 270},    {100, 98, 259},   {200, 59, 223},   {300, 34, 173},    {400, 35, 116},
      {500, 67, 72},    {600, 111, 39},   {700, 165, 33},   {800, 219, 53},    {900, 255, 94},
      {1000, 270, 151}, {1100, 256, 203}, {1200, 224, 247}, {2000, 220, 255},
  };
  for (const Case& c : cases) {
    host.simulation().set(kFuelFlowVariable, c.value * 10);
    // 130 updates at 3 degrees allow 390 degrees, more than a full turn, so the needle has arrived
    // wherever it started.
    host.run(130);  // the needle turns at most 3 degrees per update
    EXPECT_DOUBLE_EQ(needle().value, c.value);
    EXPECT_NEAR(needle().point_x, c.x, 0.5) << c.value;
    EXPECT_NEAR(needle().point_y, c.y, 0.5) << c.value;
    host.kill();
  }
}

TEST_P(FuelFlowGauge, NeedleTurnsClockwiseAtMostThreeDegreesPerUpdate) {
  host.simulation().set(kFuelFlowVariable, 7000);
  // The one update shows 0 and only then reads 7000, so the needle is still at rest when its angle
  // is taken.
  host.run(1);
  const double rest = needle().angle;  // the 0 point, straight below the dial centre
  host.update();
  EXPECT_NEAR(needle().angle, rest + 3.0, 1e-9);
  // With the step above, this allows 71 * 3 = 213 degrees, enough for the half turn to 700. The
  // last step must land on the target, since the next check asks for equality.
  for (int i = 0; i < 70; ++i) host.update();
  EXPECT_DOUBLE_EQ(needle().angle, needle().target_angle);
  EXPECT_NEAR(needle().angle - rest, 180, 3);  // 700 stands near the top
}

TEST_P(FuelFlowGauge, FailuresRestOrHideTheNeedle) {
  struct Case {
    std::uint32_t system;
    FailureResponse background, needle;
    double shown;
  };
  // Resting sets the shown value to 0, while hiding leaves it at 700, so a hidden needle goes on
  // following its variable. Systems 2 and 8 do not affect this gauge.
  const Case cases[] = {
      {1, FailureResponse::Rest, FailureResponse::Rest, 0},
      {10, FailureResponse::Hide, FailureResponse::Hide, 700},
      {2, FailureResponse::None, FailureResponse::None, 700},
      {8, FailureResponse::None, FailureResponse::None, 700},
  };
  for (const Case& c : cases) {
    host.simulation().set(kFuelFlowVariable, 7000);
    // The second update brings the needle to 700 before the failure, so a shown value of 0
    // afterwards can only come from the failure.
    host.run(2);
    host.fail_system(c.system);
    host.update();
    EXPECT_EQ(host.elements().at(0).failure, c.background) << c.system;
    EXPECT_EQ(needle().failure, c.needle) << c.system;
    EXPECT_EQ(needle().value, c.shown) << c.system;
    // The same host serves all cases, so the failure is repaired here to keep it out of the next
    // one.
    host.repair_system(c.system);
    host.kill();
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, FuelFlowGauge, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
