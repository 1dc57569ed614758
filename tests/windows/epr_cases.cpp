// The EPR gauge's Windows module: one needle, variable 208 divided by 14 and held to 0..900.
#include <limits>

#include "host/needle_motion.h"
#include "tests/windows/gauge_suite.h"

namespace {

constexpr std::uint32_t kEprVariable = 208;

const ElementState& needle(const Host& host) { return host.elements().at(1); }

void life_cycle(Host& host, Checks& checks) {
  host.install(7);
  host.init();
  host.update();
  host.generate(3);
  host.draw();
  host.query();
  host.kill();
  host.unload();
  const std::vector<std::string> expected = {
      "on_module_load",
      "gauge_install", "host_install_elements", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_elements",
      "gauge_update", "host_update_elements",
      "gauge_generate", "host_generate_elements",
      "gauge_draw", "host_draw_elements",
      "gauge_query", "host_query_elements",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements",
      "on_module_unload"};
  CHECK_EQ(routine_and_service_names(host.trace()), expected);
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

void install_values(Host& host, Checks& checks) {
  host.install(7);
  host.generate(3);
  const Trace& trace = host.trace();
  CHECK_EQ(trace.at(2).arg("root"), "element 0");
  CHECK_EQ(trace.at(2).arg("install_value"), "7");
  CHECK_EQ(trace.at(3).arg("image_location"), "background image record + 4");
  CHECK_EQ(trace.at(3).arg("descriptor"), "gauge descriptor");
  CHECK_EQ(trace.back().arg("generate_value"), "3");
}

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
    host.run(60);  // long enough for the turn-rate limit
    CHECK_NEAR(needle(host).point_x, c.x, 0.5);
    CHECK_NEAR(needle(host).point_y, c.y, 0.5);
    host.kill();
  }
}

void turn_rate(Host& host, Checks& checks) {
  host.simulation().set(kEprVariable, 5600);
  host.run(1);
  const double start = direction_degrees({151, 151}, {155, 31});  // the 0 mark, where it rests
  CHECK_NEAR(needle(host).angle, start + 6.0, 1e-9);
  for (int i = 0; i < 40; ++i) host.update();
  CHECK_EQ(needle(host).angle, needle(host).target_angle);
}

void clicks(Host& host, Checks& checks) {
  host.run(1);
  host.clear_trace();
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{151, 151}, std::pair{301, 301}}) {
    const ClickResult result = host.click(x, y);
    CHECK(result.action == ClickResult::Action::Nothing);
    CHECK_EQ(result.help_text, 42003u);
  }
  CHECK(host.trace().empty());
}

const SuiteRegistration epr{{
    .deliverable = "EPR",
    .gauge_name = "Epr",
    .version = "1.0.0.0",
    .cases = {{"life cycle", life_cycle},
              {"install and generate values", install_values},
              {"callback divides by 14 and clamps to 0..900", callback_clamp},
              {"needle points at the mark of its value", needle_marks},
              {"needle turns at most six degrees per update", turn_rate},
              {"clicks run no module code and show the help text", clicks}},
}};

}  // namespace
