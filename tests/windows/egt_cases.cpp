// The exhaust gas temperature gauges' Windows modules, engines 3 and 4: the main
// needle lags the temperature by the build's delay length, and the units needle
// shows the last two digits of the same sample.
#include <cmath>
#include <limits>

#include "tests/windows/gauge_suite.h"

namespace {

// The two engines' cases differ in these values: the variable the module reads and the number of
// updates its main needle lags.
struct Build {
  std::uint32_t variable;
  int delay;
};

const ElementState& units_needle(const Host& host) { return host.elements().at(1); }
const ElementState& main_needle(const Host& host) { return host.elements().at(2); }

// One update at a reading of the temperature variable; the main needle's value.
double main_after(Host& host, const Build& build, double reading) {
  host.simulation().set(build.variable, reading);
  host.update();
  return main_needle(host).value;
}

// Holds a reading until the whole delay is full of it.
void hold(Host& host, const Build& build, double reading) {
  // A full delay shows the sample from that many updates before, so one more update is needed:
  // with a delay of 4, the fifth update is the first sure to show the new reading.
  for (int i = 0; i <= build.delay; ++i) main_after(host, build, reading);
}

void life_cycle(Host& host, Checks& checks, const Build& build) {
  host.run(1);
  host.kill();
  host.unload();
  std::vector<std::string> calls;
  // An entry with an element argument gets it appended, which tells the two input callbacks apart.
  for (const TraceEntry& e : host.trace())
    calls.push_back(e.name + (e.arg("element").empty() ? "" : " " + e.arg("element")));
  const std::vector<std::string> expected = {
      "on_module_load",
      "gauge_install", "host_install_elements", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_variable", "host_init_elements",
      "gauge_update", "host_update_elements",
      "host_read_variable", "input callback element 1",  // the units needle, the parent, first
      "host_read_variable", "input callback element 2",
      "gauge_generate", "host_generate_elements",
      "gauge_draw", "host_draw_elements",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements",
      "on_module_unload"};
  CHECK_EQ(calls, expected);
  // The names alone would not reveal a module that reads the other engine's variable.
  for (const TraceEntry& e : host.trace())
    if (e.name == "host_init_variable" || e.name == "host_read_variable")
      CHECK_EQ(e.arg("variable"), std::to_string(build.variable));
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

// Until the delay is full the needle follows the live reading; from then on it shows the sample
// from that many updates before. With a delay of 4 the first four updates give 0, 300, 600 and
// 900, and the fifth returns to the first sample, 0. With 2 the return comes at the third.
void lag(Host& host, Checks& checks, const Build& build) {
  host.run(0);
  const double readings[] = {0, 7000, 14000, 21000, 28000, 28000};
  // A reading of 7000 scales to 7000 / 21000 * 900 = 300. The second list is for a delay of 2;
  // another delay needs a list of its own.
  const std::vector<double> expected =
      build.delay == 4 ? std::vector<double>{0, 300, 600, 900, 0, 300} : std::vector<double>{0, 300, 0, 300, 600, 900};
  std::vector<double> shown;
  for (const double r : readings) shown.push_back(main_after(host, build, r));
  CHECK(shown == expected);
}

// Readings are held between 0 and 28000, which gives 1200. The units are the last two whole
// digits: 25000 gives 1071.43 and so 71, 27999 gives 1199.96 and so 99, where rounding up would
// give 0. NaN gives 0 on both needles.
void scaling(Host& host, Checks& checks, const Build& build) {
  host.run(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double reading, main, units;
  } cases[] = {
      {0, 0, 0},      {21000, 900, 0},  {28000, 1200, 0},  {30000, 1200, 0},
      {-100, 0, 0},   {25000, 25000.0 / 21000.0 * 900.0, 71}, {27999, 27999.0 / 21000.0 * 900.0, 99},
      {1e308, 1200, 0}, {-infinity, 0, 0}, {nan, 0, 0},
  };
  for (const auto& c : cases) {
    auto note = checks.note("reading " + Checks::describe(c.reading));
    hold(host, build, c.reading);
    CHECK_EQ(main_needle(host).value, c.main);
    CHECK_EQ(units_needle(host).value, c.units);
  }
}

void units_follow_until_full(Host& host, Checks& checks, const Build& build) {
  host.run(0);
  // The units needle's callback alone, as a host may call it between two updates.
  auto units_callback_alone = [&] {
    const RecordView record = host.record(units_needle(host));
    return host.module().calls().input_callback(record.pointer(kNeedleLayout.input_callback).target,
                                                 record.address_of(kNeedleLayout.input), "input callback");
  };
  for (int i = 0; i < build.delay; ++i) {
    auto note = checks.note("after " + std::to_string(i) + " updates");
    host.simulation().set(build.variable, 25000);
    CHECK_EQ(units_callback_alone(), 71.0);
    // Stores 10000 as the sample while the callback is asked at 25000, so the two sources give
    // different units: 25000 gives 71, while 10000 gives 428.57 and so 28.
    main_after(host, build, 10000);
  }
  host.simulation().set(build.variable, 25000);
  CHECK_EQ(units_callback_alone(), 28.0);  // full: the stored sample, whatever the reading
}

void delay_state(Host& host, Checks& checks, const Build& build) {
  host.run(0);
  // Six updates are enough to fill either delay. With 4, call 7 then shows the reading 3000, about
  // 128.57; with 2 it shows 5000, about 214.29. A delay emptied by kill or install would show call
  // 7's own reading, 0.
  for (int i = 1; i <= 6; ++i) main_after(host, build, 1000.0 * i);
  host.kill();
  host.run(0);
  // Kept through kill, install and init: call 7 shows the reading of call 7 - delay.
  CHECK_EQ(main_after(host, build, 0), 1000.0 * (7 - build.delay) / 21000.0 * 900.0);
  reload_module(host, checks);
  host.run(0);
  CHECK_EQ(main_after(host, build, 21000), 900.0);  // a fresh load starts with an empty delay
}

// On the units needle 10500 scales to 450 and so to 50, half way round from 0: the mark moves from
// y 98 to y 184 at the same x.
void needle_marks(Host& host, Checks& checks, const Build& build) {
  host.run(0);
  const struct {
    double reading;
    bool main;
    int x, y;
  } cases[] = {{0, true, 237, 221}, {14000, true, 16, 146}, {28000, true, 231, 56}, {0, false, 218, 98},
               {10500, false, 218, 184}};
  for (const auto& c : cases) {
    auto note = checks.note(std::string(c.main ? "main" : "units") + " needle, reading " + Checks::describe(c.reading));
    hold(host, build, c.reading);
    const ElementState& needle = c.main ? main_needle(host) : units_needle(host);
    CHECK_NEAR(needle.point_x, c.x, 0.5);
    CHECK_NEAR(needle.point_y, c.y, 0.5);
  }
}

// Adapts the shared cases to the two-argument form the runner calls. The lambdas copy the build
// and the function pointer, because these locals are gone by the time the cases run.
std::vector<GaugeCase> egt_cases(const Build build) {
  using Case = void (*)(Host&, Checks&, const Build&);
  const std::pair<const char*, Case> cases[] = {
      {"binds its variable before initializing the elements", life_cycle},
      {"main needle lags the temperature by the delay length", lag},
      {"samples are scaled to 0..1200 degrees", scaling},
      {"units needle follows the reading only until the delay is full", units_follow_until_full},
      {"delay is kept while loaded and empty after a fresh load", delay_state},
      {"needles point at their dial marks", needle_marks},
  };
  std::vector<GaugeCase> bound;
  for (const auto& [name, run] : cases)
    bound.push_back({name, [build, run](Host& host, Checks& checks) { run(host, checks, build); }});
  bound.push_back({"clicks run no module code and show the help text", [](Host& host, Checks& checks) {
                     check_passive_clicks(host, checks, 40984, {{0, 0}, {142, 141}, {218, 141}, {282, 283}});
                   }});
  return bound;
}

const SuiteRegistration engine3{{
    .deliverable = "OWK_QL6.egt.3",
    .gauge_name = "OWK_QL6.egt.3",
    .version = "1.0.0.0",
    .cases = egt_cases({.variable = 214, .delay = 4}),
}};

const SuiteRegistration engine4{{
    .deliverable = "OWK_QL6.egt.4",
    .gauge_name = "OWK_QL6.egt.4",
    .version = "1.0.0.0",
    .cases = egt_cases({.variable = 249, .delay = 2}),
}};

}  // namespace
