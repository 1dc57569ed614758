// The oil pressure gauge's Windows module: one needle, variable 183 scaled by
// 55/16384 and held to 0..50.
#include <limits>

#include "tests/windows/gauge_suite.h"

namespace {

// The cases feed variable 183 to the gauge and read back the needle's value or tip point. There is
// no delay to allow for: the value and the needle's position both follow within the same update.
// The suite object at the end registers the cases as the program starts.
constexpr std::uint32_t kOilPressureVariable = 183;

const ElementState& needle(const Host& host) { return host.elements().at(1); }

// The rows 14894 and 14895 straddle the upper limit: they scale to about 49.998 and 50.0015, so
// the first passes unchanged and the second is held to 50. The small tolerance allows for a
// different order of multiplication and division.
void callback_scale_and_clamp(Host& host, Checks& checks) {
  host.run(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double variable;
    double shown;
  } cases[] = {
      {0, 0},         {8192, 27.5}, {16384.0 * 20 / 55, 20}, {14894, 14894.0 / 16384 * 55}, {14895, 50},
      {16384, 50},    {1e300, 50},  {infinity, 50},          {-1, 0},                       {-1e300, 0},
      {-infinity, 0}, {nan, 0},
  };
  for (const auto& c : cases) {
    auto note = checks.note("variable " + Checks::describe(c.variable));
    host.simulation().set(kOilPressureVariable, c.variable);
    host.update();
    CHECK_NEAR(needle(host).value, c.shown, 1e-12);
  }
}

void needle_marks(Host& host, Checks& checks) {
  const struct {
    double variable;
    // The last two rows share a mark because 16384 scales to 55 and is held to 50.
    double x, y;
  } cases[] = {{0, 44, 191}, {16384.0 * 20 / 55, 79, 31}, {16384.0 * 50 / 55, 206, 191}, {16384, 206, 191}};
  for (const auto& c : cases) {
    auto note = checks.note("variable " + Checks::describe(c.variable));
    host.simulation().set(kOilPressureVariable, c.variable);
    host.run(1);  // no turn-rate limit: one update reaches the mark
    CHECK_NEAR(needle(host).point_x, c.x, 0.5);
    CHECK_NEAR(needle(host).point_y, c.y, 0.5);
    // Ends the run so that the next row starts from a newly installed gauge.
    host.kill();
  }
}

const SuiteRegistration oil_pressure{{
    .deliverable = "OWK_JV3.oil_press2",
    .gauge_name = "OWK_JV3.oil_press2",
    .version = "1.0.0.0",
    .cases = {{"life cycle", check_common_life_cycle},
              {"callback scales by 55/16384 and clamps to 0..50", callback_scale_and_clamp},
              {"needle points at the mark of its value at once", needle_marks},
              {"clicks run no module code and show the help text",
               [](Host& host, Checks& checks) {
                 check_passive_clicks(host, checks, 0xA023, {{0, 0}, {125, 124}, {249, 269}});
               }}},
}};

}  // namespace
