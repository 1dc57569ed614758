// The EPR gauge's Windows module: one needle, variable 208 divided by 14 and held to 0..900.
#include <limits>

#include "host/run/needle_motion.h"
#include "tests/windows/gauge_suite.h"

namespace {

// Each case writes variable 208 into the simulation, steps the host and reads back the needle's
// value, tip point or angle. The run argument is a count of updates, so run(0) only brings the
// gauge up. The object at the end adds the cases to the shared suite list during static
// initialization.
constexpr std::uint32_t kEprVariable = 208;

const ElementState& needle(const Host& host) { return host.elements().at(1); }

// Comparison is exact: 7 must show 0.5, so the quotient is not rounded. 11214 / 14 gives 801,
// while 12614 / 14 would give 901 and is held to 900. Not a number shows 0.
void callback_clamp(Host& host, Checks& checks) {
  host.run(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double variable;
    double shown;
  } cases[] = {
      {0, 0},       {5600, 400}, {11200, 800}, {11214, 801},   {12600, 900},  {12614, 900},
      {1e300, 900}, {-1, 0},     {-1e300, 0},  {nan, 0},       {7, 0.5},      {12599.86, 12599.86 / 14.0},
      {infinity, 900}, {-infinity, 0},
  };
  for (const auto& c : cases) {
    auto note = checks.note("variable " + Checks::describe(c.variable));
    host.simulation().set(kEprVariable, c.variable);
    host.update();
    CHECK_EQ(needle(host).value, c.shown);
  }
}

void needle_marks(Host& host, Checks& checks) {
  const struct {
    double variable;
    double x, y;
  } cases[] = {{0, 155, 31}, {5600, 226, 247}, {11200, 40, 113}};
  for (const auto& c : cases) {
    auto note = checks.note("variable " + Checks::describe(c.variable));
    host.simulation().set(kEprVariable, c.variable);
    // At six degrees per update, 60 updates cover a full turn.
    host.run(60);  // long enough for the turn-rate limit
    CHECK_NEAR(needle(host).point_x, c.x, 0.5);
    CHECK_NEAR(needle(host).point_y, c.y, 0.5);
    host.kill();
  }
}

void turn_rate(Host& host, Checks& checks) {
  // Set before the run, so the only update already has a distant target to turn towards.
  host.simulation().set(kEprVariable, 5600);
  host.run(1);
  const double start = direction_degrees({151, 151}, {155, 31});  // the 0 mark, where it rests
  CHECK_NEAR(needle(host).angle, start + 6.0, 1e-9);
  // The 5600 mark lies about 140 degrees from the 0 mark, some 24 steps, so the needle must have
  // stopped exactly on its target.
  for (int i = 0; i < 40; ++i) host.update();
  CHECK_EQ(needle(host).angle, needle(host).target_angle);
}

const SuiteRegistration epr{{
    .deliverable = "EPR",
    .gauge_name = "Epr",
    .version = "1.0.0.0",
    .cases = {{"life cycle", check_common_life_cycle},
              {"callback divides by 14 and clamps to 0..900", callback_clamp},
              {"needle points at the mark of its value", needle_marks},
              {"needle turns at most six degrees per update", turn_rate},
              {"clicks run no module code and show the help text",
               [](Host& host, Checks& checks) {
                 check_passive_clicks(host, checks, 42003, {{0, 0}, {151, 151}, {301, 301}});
               }}},
}};

}  // namespace
