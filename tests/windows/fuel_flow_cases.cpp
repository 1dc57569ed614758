// The fuel flow gauge's Windows module: variable 138, bound in init and refreshed
// after each element update, truncated and divided by 10 in integer arithmetic.
#include <limits>

#include "tests/windows/gauge_suite.h"

namespace {

// The cases set variable 138, step the host and read the needle, or compare the host's trace of
// calls with the expected order. Because the gauge reads its variable after the elements have
// moved, a value set now reaches the needle one update late. A case that wants the current value
// must therefore update twice, as shown_value does, and shows_previous_update pins down the delay
// itself.
constexpr std::uint32_t kFuelFlowVariable = 138;

const ElementState& needle(const Host& host) { return host.elements().at(1); }

// The gauge refreshes its variable after the elements, so a new value shows from the second update on.
double shown_value(Host& host, double variable) {
  host.simulation().set(kFuelFlowVariable, variable);
  host.update();
  host.update();
  return needle(host).value;
}

// Calls each stage separately instead of using run, so the expected list holds no generate or draw
// calls.
void life_cycle(Host& host, Checks& checks) {
  host.install(7);
  host.init();
  host.update();
  host.kill();
  host.unload();
  const std::vector<std::string> expected = {
      "on_module_load",
      "gauge_install", "host_install_elements", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_elements", "host_init_variable",
      "gauge_update", "host_update_elements", "host_read_variable",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements",
      "on_module_unload"};
  // The filtered names leave out the value transform callback, so its place is checked on the raw
  // trace below.
  CHECK_EQ(life_cycle_names(host.trace()), expected);
  // The needle's callback runs inside the element update, before the refresh.
  std::vector<std::string> update_order;
  for (const TraceEntry& e : host.trace())
    if (e.name == "host_update_elements" || e.name == "value transform callback" || e.name == "host_read_variable")
      update_order.push_back(e.name);
  CHECK_EQ(update_order,
           (std::vector<std::string>{"host_update_elements", "value transform callback", "host_read_variable"}));
  // Trace arguments are text, hence the comparison with "138".
  for (const TraceEntry& e : host.trace())
    if (e.name == "host_init_variable" || e.name == "host_read_variable") CHECK_EQ(e.arg("variable"), "138");
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

// 1234.9 is cut to 1234 and then divided to 123. Negative values show the direction of rounding:
// -15.7 becomes -15, then -1, where rounding down would give -2. From 2147483648.0 upward the
// integer stays at 2147483647, which divides to 214748364.
void truncation(Host& host, Checks& checks) {
  host.run(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double variable;
    double shown;
  } cases[] = {
      {0, 0},           {1234.9, 123},    {9.99, 0},        {19.99, 1},        {-9.99, 0},
      {-15.7, -1},      {-1234.9, -123},  {7000, 700},      {25000, 2500},     {1e6, 100000},
      // beyond the 32-bit range the integer saturates; not a number shows zero
      {2147483647.9, 214748364}, {2147483648.0, 214748364}, {1e12, 214748364},   {infinity, 214748364},
      {-2147483648.9, -214748364}, {-2147483649.0, -214748364}, {-infinity, -214748364}, {nan, 0},
  };
  for (const auto& c : cases) {
    auto note = checks.note("variable " + Checks::describe(c.variable));
    // The two updates inside shown_value flush out the previous case's reading, so the order of
    // the rows does not matter.
    CHECK_EQ(shown_value(host, c.variable), c.shown);
  }
}

void shows_previous_update(Host& host, Checks& checks) {
  // Set before the gauge is brought up, yet the first update must still show 0: binding the
  // variable in init does not put its value on the needle.
  host.simulation().set(kFuelFlowVariable, 5000);
  host.run(0);
  const struct {
    double variable;
    // With 7000 set at the third step, the needle still shows 500 from the second step's reading,
    // and 700 only at the fourth.
    double shown;
  } steps[] = {{5000, 0}, {5000, 500}, {7000, 500}, {7000, 700}};
  for (const auto& s : steps) {
    auto note = checks.note("update " + std::to_string(host.updates() + 1));
    host.simulation().set(kFuelFlowVariable, s.variable);
    host.update();
    CHECK_EQ(needle(host).value, s.shown);
  }
}

void needle_points(Host& host, Checks& checks) {
  const struct {
    double value;
    double x, y;
  } cases[] = {{0, 152, 270}, {300, 34, 173}, {700, 165, 33}, {1200, 224, 247}, {2000, 220, 255}};
  for (const auto& c : cases) {
    auto note = checks.note("value " + Checks::describe(c.value));
    // Multiplying by 10 undoes the gauge's division, and a whole multiple loses nothing to
    // truncation: 300 is set as 3000 and shows 300.
    host.simulation().set(kFuelFlowVariable, c.value * 10);
    // The first update still shows the starting value, which leaves 129 updates of 3 degrees, 387
    // in all and more than a full turn.
    host.run(130);  // the needle turns at most 3 degrees per update
    CHECK_EQ(needle(host).value, c.value);
    CHECK_NEAR(needle(host).point_x, c.x, 0.5);
    CHECK_NEAR(needle(host).point_y, c.y, 0.5);
    host.kill();
  }
}

// System 1 sends the needle's value to 0, system 10 hides the elements but keeps the value at 700,
// and system 2 is the control that must change nothing.
void failures(Host& host, Checks& checks) {
  const struct {
    std::uint32_t system;
    FailureResponse response;
    double shown;
  } cases[] = {{1, FailureResponse::Rest, 0}, {10, FailureResponse::Hide, 700}, {2, FailureResponse::None, 700}};
  for (const auto& c : cases) {
    auto note = checks.note("failed system " + std::to_string(c.system));
    host.simulation().set(kFuelFlowVariable, 7000);
    // Two updates are the least that bring 7000 to the needle as 700, so a later 0 can only come
    // from the failure.
    host.run(2);
    host.fail_system(c.system);
    host.update();
    CHECK(host.elements().at(0).failure == c.response);
    CHECK(needle(host).failure == c.response);
    CHECK_EQ(needle(host).value, c.shown);
    // Repaired before the next pass, so each case runs with a single failed system.
    host.repair_system(c.system);
    host.kill();
  }
}

const SuiteRegistration fuel_flow{{
    .deliverable = "TRAQ_DD_FF_LEFT",
    .gauge_name = "dd_ff",
    .version = "1.0.0.0",
    .cases = {{"init binds the variable after the elements, update refreshes it after them", life_cycle},
              {"needle shows the variable truncated, then divided by 10 toward zero", truncation},
              {"needle shows the value read by the previous update", shows_previous_update},
              {"needle points at the dial point of its value", needle_points},
              {"failures rest or hide the needle", failures},
              {"clicks run no module code and have no help text",
               [](Host& host, Checks& checks) {
                 // A help text id of 0 stands for no help text.
                 check_passive_clicks(host, checks, 0, {{0, 0}, {157, 155}, {310, 301}});
               }}},
}};

}  // namespace
