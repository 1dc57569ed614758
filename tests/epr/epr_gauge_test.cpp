// The EPR gauge, driven through the host as the simulator would drive it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/run/host.h"
#include "host/run/needle_motion.h"
#include "tests/support/module_forms.h"

namespace {

constexpr std::uint32_t kEprVariable = 208;

class EprGauge : public testing::TestWithParam<TestedModuleForm> {
 protected:
  // Each test starts with the module loaded but not yet run, so a test calls host.run before it
  // reads the needle.
  void SetUp() override { host.load(GetParam().path("EPR")); }

  const ElementState& needle() const { return host.elements().at(1); }

  // The needle callback's result for a variable value, seen through one update.
  double shown_value(double variable) {
    // The new value reaches the needle only through an update. The gauge must already be running,
    // which is why callers start with host.run(0).
    host.simulation().set(kEprVariable, variable);
    host.update();
    return needle().value;
  }

  Host host;
};

TEST_P(EprGauge, CallbackDividesBy14AndClampsTo0Through900) {
  host.run(0);
  struct Case {
    double variable;
    double shown;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 5600 / 14 = 400 and 7 / 14 = 0.5, so nothing is rounded. 12600 gives exactly 900, and 12614
  // would give 901 but is held at 900. NaN must come out as 0, since it compares false with both
  // limits.
  const Case cases[] = {
      {0, 0},         {5600, 400},  {11200, 800},   {11214, 801},    {12600, 900},  {12614, 900},
      {1e300, 900},   {-1, 0},      {-1e300, 0},    {nan, 0},        {7, 0.5},      {12599.86, 12599.86 / 14.0},
      {HUGE_VAL, 900}, {-HUGE_VAL, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(shown_value(c.variable), c.shown) << "variable " << c.variable;
}

TEST_P(EprGauge, CallbackLeavesItsVariableRecordAsTheHostWroteIt) {
  host.run(0);
  // The view is taken before the updates and read after them. A callback that stored its quotient
  // in its own input would leave 400 there instead of 5600.
  const RecordView input = host.record(needle()).record(kNeedleLayout.input);
  EXPECT_DOUBLE_EQ(shown_value(5600), 400);
  EXPECT_DOUBLE_EQ(shown_value(5600), 400);
  EXPECT_DOUBLE_EQ(input.real(kVariableLayout.current_value), 5600);
}

TEST_P(EprGauge, NeedlePointsAtTheMarkOfItsValue) {
  struct Case {
    double variable;
    double x, y;
  };
  const Case cases[] = {{0, 155, 31}, {5600, 226, 247}, {11200, 40, 113}};
  for (const Case& c : cases) {
    host.simulation().set(kEprVariable, c.variable);
    // At 6 degrees an update, 60 updates cover a full turn.
    host.run(60);  // long enough for the turn-rate limit
    EXPECT_NEAR(needle().point_x, c.x, 0.5) << c.variable;
    EXPECT_NEAR(needle().point_y, c.y, 0.5) << c.variable;
    host.kill();
  }
}

TEST_P(EprGauge, NeedleAt900StandsOnTheNineMark) {
  host.simulation().set(kEprVariable, 12600);
  host.run(80);
  // The dial's 9 mark stands about 327 degrees clockwise from straight up.
  EXPECT_NEAR(needle().angle, 327.0, 2.0);
}

TEST_P(EprGauge, NeedleTurnsAtMostSixDegreesPerUpdate) {
  host.simulation().set(kEprVariable, 5600);
  host.run(1);
  // The mark lies 4 right of the pivot and 120 above it, about 1.9 degrees, so one update brings
  // the needle to about 7.9.
  const double start = direction_degrees({151, 151}, {155, 31});  // the 0 mark, where it rests
  EXPECT_NEAR(needle().angle, start + 6.0, 1e-9);
  // Forty more updates allow 240 degrees, more than the way to the 400 mark, and the needle must
  // land on its target without overshooting.
  for (int i = 0; i < 40; ++i) host.update();
  EXPECT_DOUBLE_EQ(needle().angle, needle().target_angle);
}

INSTANTIATE_TEST_SUITE_P(Forms, EprGauge, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
