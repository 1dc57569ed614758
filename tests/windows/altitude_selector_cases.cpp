// The altitude selector's Windows module: a five-digit readout written through
// Windows' own wsprintfA, an alert icon, and two key-event areas beside the knob.
#include <limits>

#include "tests/windows/gauge_suite.h"

namespace {

constexpr std::uint32_t kAircraftAltitudeVariable = 74;

// The installed elements in walking order: background, alert icon, readout.
const ElementState& icon(const Host& host) { return host.elements().at(1); }
const ElementState& readout(const Host& host) { return host.elements().at(2); }

// Reduces the trace to the names of services and routines, dropping other kinds of entry.
// host_init_variable keeps its variable number, so the comparison in life_cycle also shows which
// variable was bound.
std::vector<std::string> with_bound_variables(const Trace& trace) {
  std::vector<std::string> calls;
  for (const TraceEntry& e : trace)
    if (e.kind == TraceKind::Service || e.kind == TraceKind::Routine)
      calls.push_back(e.name == "host_init_variable" ? e.name + "(" + e.arg("variable") + ")" : e.name);
  return calls;
}

// Drives the phases one by one, query included, because the expected list fixes both the calls and
// their order: variable 109 is bound after the elements are installed and before the mouse.
void life_cycle(Host& host, Checks& checks) {
  host.install(3);
  host.init();
  host.update();
  host.generate(5);
  host.draw();
  host.query();
  host.kill();
  host.unload();
  const std::vector<std::string> expected = {
      "on_module_load",
      "gauge_install", "host_install_elements", "host_init_variable(109)", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_elements",
      "gauge_update", "host_update_elements", "host_read_variable",
      "gauge_generate", "host_generate_elements",
      "gauge_draw", "host_draw_elements",
      "gauge_query", "host_query_elements",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements",
      "on_module_unload"};
  CHECK_EQ(with_bound_variables(host.trace()), expected);
  // These positions index the full trace, not the filtered list: 2 is host_install_elements and 4
  // is host_install_mouse, so an extra entry recorded earlier would shift them.
  CHECK_EQ(host.trace().at(2).arg("install_value"), "3");
  CHECK_EQ(host.trace().at(4).arg("image_location"), "background image record + 4");
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

void one_load_unload_routine(Host& host, Checks& checks) {
  const ModuleAddress load = host.module().records().linkage.load;
  const ModuleAddress unload = host.module().records().linkage.unload;
  CHECK(load == unload);
}

// The value is cut toward zero and held to -9999 through 99999, the range five characters can
// show: 12345.9 gives 12345, -0.7 gives 00000 and 100000 gives 99999. A minus sign takes one of
// the five places, so -5 shows as -0005. NaN shows zeros.
void readout_text(Host& host, Checks& checks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double selected;
    const char* text;
  } cases[] = {
      {0.0, "00000"},      {2500.0, "02500"},   {12345.9, "12345"},  {99999.0, "99999"}, {99999.9, "99999"},
      {-0.7, "00000"},     {-5.0, "-0005"},     {-9999.0, "-9999"},  {-9999.9, "-9999"}, {nan, "00000"},
      {100000.0, "99999"}, {123456.0, "99999"}, {-10000.0, "-9999"}, {1e12, "99999"},    {-1e12, "-9999"},
      {infinity, "99999"}, {-infinity, "-9999"},
  };
  host.run(0);
  for (const auto& c : cases) {
    auto note = checks.note("selected " + Checks::describe(c.selected));
    host.simulation().set(kSelectedAltitudeVariable, c.selected);
    host.update();
    CHECK_EQ(readout(host).text, std::string(c.text));
  }
  // The guard the host keeps after the six-byte buffer is never touched.
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

// The icon lights on the distance between the two altitudes, whichever is higher, with both ends
// excluded: 10250 against 10000 is 250 and stays dark, 10250.5 and 10999.9 light it, and 11000 is
// 1000 and stays dark. NaN on either side leaves it dark.
void alert(Host& host, Checks& checks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double selected;
    double actual;
    int picture;
  } cases[] = {
      {10000, 10000, 0}, {10250, 10000, 0},   {10250.5, 10000, 1}, {10999.9, 10000, 1}, {11000, 10000, 0},
      {10000, 10250, 0}, {10000, 10600, 1},   {10000, 11000, 0},   {15000, 10000, 0},   {5000, 10000, 0},
      {10000, 10250.5, 1}, {10000, 10999.9, 1}, {nan, 10000, 0},   {10000, nan, 0},     {0, -600, 1},
      {35000, 34250, 1}, {35000, 34000, 0},
  };
  host.run(0);
  for (const auto& c : cases) {
    auto note = checks.note("selected " + Checks::describe(c.selected) + ", actual " + Checks::describe(c.actual));
    host.simulation().set(kSelectedAltitudeVariable, c.selected);
    host.simulation().set(kAircraftAltitudeVariable, c.actual);
    host.update();
    CHECK_EQ(icon(host).picture, c.picture);
    // The element's value and its picture number must agree: 0 for dark, 1 for lit.
    CHECK_EQ(icon(host).value, double(c.picture));
  }
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

// The points probe the edges of two areas: x 48 through 55 sends 65893, x 66 through 73 sends
// 65892. One pixel outside, at 47, 56, 65 and 74, nothing is sent and the cursor is -1. The help
// text is the same either way.
void key_event_areas(Host& host, Checks& checks) {
  const struct {
    int x, y;
    std::uint32_t key_event;  // 0: nothing is sent
    int cursor;
  } cases[] = {
      {48, 22, 65893, 2}, {55, 31, 65893, 2}, {66, 22, 65892, 1}, {73, 31, 65892, 1},
      {56, 27, 0, -1},    {65, 31, 0, -1},    {47, 27, 0, -1},    {74, 27, 0, -1},   {0, 0, 0, -1},
  };
  host.run(1);
  for (const auto& c : cases) {
    auto note = checks.note("click at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    // Clearing before each click leaves that click's entries alone in the trace, which the size
    // checks below rely on.
    host.clear_trace();
    const ClickResult result = host.click(c.x, c.y);
    if (c.key_event != 0) {
      CHECK(result.action == ClickResult::Action::KeyEvent);
      CHECK_EQ(result.event.id, c.key_event);
      CHECK_EQ(host.trace().size(), 1u);  // only the host acts
    } else {
      CHECK(result.action == ClickResult::Action::Nothing);
      CHECK(host.trace().empty());
    }
    CHECK_EQ(result.cursor, c.cursor);
    CHECK_EQ(result.help_text, 42032u);
  }
}

// A click at x 51 steps down by 100 and one at x 70 steps up, in the areas key_event_areas probes.
// Stepping stops at 0 and at 99900: three downs from 150 end at 0, three ups from 99800 at 99900.
// A negative start still steps up, from -500 to -400.
void clicks_step_the_readout(Host& host, Checks& checks) {
  const struct {
    double selected;
    int downs, ups;
    double after;
    const char* text;
  } cases[] = {
      {12500, 3, 0, 12200, "12200"}, {12500, 0, 2, 12700, "12700"}, {150, 3, 0, 0, "00000"},
      {99800, 0, 3, 99900, "99900"}, {-500, 0, 1, -400, "-0400"},
  };
  host.run(0);
  for (const auto& c : cases) {
    auto note = checks.note("from " + Checks::describe(c.selected) + ", " + std::to_string(c.downs) + " down, " +
                            std::to_string(c.ups) + " up");
    host.simulation().set(kSelectedAltitudeVariable, c.selected);
    for (int i = 0; i < c.downs; ++i) host.click(51, 27);
    for (int i = 0; i < c.ups; ++i) host.click(70, 27);
    // One update after all the clicks is enough for the readout to show the final value.
    host.update();
    CHECK_EQ(host.simulation().get(kSelectedAltitudeVariable), c.after);
    CHECK_EQ(readout(host).text, std::string(c.text));
  }
}

const SuiteRegistration altitude_selector{{
    .deliverable = "PEX3.AltSelector",
    .gauge_name = "MOLT4 AltSelector by RIGO",
    .version = "1.0.0.1",
    .cases = {{"life cycle binds variable 109 between elements and mouse", life_cycle},
              {"one empty routine loads and unloads", one_load_unload_routine},
              {"readout shows the selected altitude in five digits", readout_text},
              {"alert lights strictly between 250 and 1000 feet either side", alert},
              {"areas beside the knob send the altitude key events", key_event_areas},
              {"clicks step the selected altitude shown on the readout", clicks_step_the_readout}},
}};

}  // namespace
