// The oil pressure gauge, driven through the host as the simulator would drive it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/run/host.h"
#include "tests/support/module_forms.h"

namespace {

constexpr std::uint32_t kOilPressureVariable = 183;

class OilPressureGauge : public testing::TestWithParam<TestedModuleForm> {
 protected:
  void SetUp() override { host.load(GetParam().path("OWK_JV3.oil_press2")); }

  const ElementState& needle() const { return host.elements().at(1); }

  double shown_value(double variable) {
    host.simulation().set(kOilPressureVariable, variable);
    host.update();
    return needle().value;
  }

  Host host;
};

TEST_P(OilPressureGauge, CallbackScalesBy55Over16384AndClampsTo0Through50) {
  host.run(0);
  struct Case {
    double variable;
    double shown;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0, 0},
      {8192, 27.5},
      {16384.0 * 20 / 55, 20},  // the 20 mark, about 5957.8
      {5957.8, 5957.8 / 16384 * 55},
      {16384.0 * 50 / 55, 50},  // the 50 mark, about 14894.5
      {14894, 14894.0 / 16384 * 55},
      {14895, 50},
      {16384, 50},  // 55 before the clamp
      {1e300, 50},
      {HUGE_VAL, 50},
      {-1, 0},
      {-1e300, 0},
      {-HUGE_VAL, 0},
      {nan, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(shown_value(c.variable), c.shown) << "variable " << c.variable;
}

TEST_P(OilPressureGauge, CallbackLeavesItsVariableRecordAsTheHostWroteIt) {
  host.run(0);
  const RecordView input = host.record(needle()).record(kNeedleLayout.input);
  EXPECT_DOUBLE_EQ(shown_value(20000), 50);
  EXPECT_DOUBLE_EQ(shown_value(20000), 50);
  const double stored = input.real(kVariableLayout.current_value);
  EXPECT_DOUBLE_EQ(stored, 20000);
}

TEST_P(OilPressureGauge, NeedlePointsAtTheMarkOfItsValueAtOnce) {
  struct Case {
    double variable;
    double x, y;
  };
  const Case cases[] = {
      {0, 44, 191},
      {16384.0 * 20 / 55, 79, 31},
      {16384.0 * 50 / 55, 206, 191},
      {16384, 206, 191},  // held at the 50 mark, never past it
      {-500, 44, 191},
  };
  for (const Case& c : cases) {
    host.simulation().set(kOilPressureVariable, c.variable);
    host.run(1);  // no turn-rate limit: one update reaches the mark
    EXPECT_NEAR(needle().point_x, c.x, 0.5) << c.variable;
    EXPECT_NEAR(needle().point_y, c.y, 0.5) << c.variable;
    host.kill();
  }
}

TEST_P(OilPressureGauge, NeedleSweepsClockwiseOverTheTopOfTheDial) {
  // 0 at the lower left (about 230 degrees), 50 at the lower right (about 130
  // degrees one turn on): rising values turn the needle clockwise through the top.
  host.run(0);
  double previous = -1;
  for (double variable = 0; variable <= 16384.0 * 50 / 55; variable += 500) {
    shown_value(variable);
    EXPECT_GT(needle().angle, previous) << variable;
    previous = needle().angle;
  }
  shown_value(0);
  const double start = needle().angle;
  shown_value(16384);
  EXPECT_NEAR(needle().angle - start, 259, 2);
}

TEST_P(OilPressureGauge, NoFailedSystemAffectsTheGauge) {
  // The needle's failure list has no entries and the background has none at all.
  host.run(0);
  EXPECT_EQ(host.record(host.elements().at(0)).pointer(kElementBaseLayout.failures).target, 0u);
  const ModuleAddress needle_failures = host.record(needle()).pointer(kElementBaseLayout.failures).target;
  ASSERT_NE(needle_failures, 0u);
  const RecordView first(host.module().memory(), needle_failures);
  EXPECT_EQ(first.word(kFailureLayout.system), 0u);
  EXPECT_EQ(first.word(kFailureLayout.response), 0u);
  for (std::uint32_t system : {1u, 2u, 8u, 10u}) host.fail_system(system);
  EXPECT_DOUBLE_EQ(shown_value(16384.0 * 20 / 55), 20);
  for (const ElementState& state : host.elements()) EXPECT_EQ(state.failure, FailureResponse::None);
}

INSTANTIATE_TEST_SUITE_P(Forms, OilPressureGauge, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
