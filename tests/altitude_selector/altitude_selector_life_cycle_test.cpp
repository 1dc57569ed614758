// The altitude selector's routines as the host drives them.
#include "tests/altitude_selector/altitude_selector_fixture.h"

namespace {

// Reduces a trace to the names of its service and routine entries, in call order; other kinds,
// such as callbacks, are dropped. Only host_init_variable carries its argument, so an expected
// list can tell which variable was bound.
std::vector<std::string> services_and_routines(const Trace& trace) {
  std::vector<std::string> calls;
  for (const TraceEntry& e : trace)
    if (e.kind == TraceKind::Service || e.kind == TraceKind::Routine)
      calls.push_back(e.kind == TraceKind::Service && e.name == "host_init_variable" ? e.name + "(" + e.arg("variable") + ")"
                                                                                      : e.name);
  return calls;
}

// Runs one whole life, from load to unload, without an update.
TEST_P(AltitudeSelector, InstallBindsTheAlertVariableBetweenElementsAndMouse) {
  host.install(3);
  host.init();
  host.kill();
  host.unload();
  const std::vector<std::string> expected = {
      "on_module_load",
      "gauge_install", "host_install_elements", "host_init_variable(109)", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_elements",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements",
      "on_module_unload"};
  EXPECT_EQ(services_and_routines(host.trace()), expected);
  const Trace& trace = host.trace();
  // These indexes count entries of the full trace, not of the filtered list: 2 is
  // host_install_elements and 4 is host_install_mouse.
  EXPECT_EQ(trace[2].arg("install_value"), "3");
  EXPECT_EQ(trace[4].arg("image_location"), "background image record + 4");
  EXPECT_EQ(violations(), "");
}

// The trace is cleared after a first query, so the list holds just the four calls that follow. An
// update also reads a variable once the elements are updated; the other three routines make a
// single service call each.
TEST_P(AltitudeSelector, OtherRoutinesTakeTheCommonForm) {
  host.run(1);
  host.query();
  host.clear_trace();
  host.update();
  host.generate(5);
  host.draw();
  host.query();
  const std::vector<std::string> expected = {
      "gauge_update", "host_update_elements", "host_read_variable",
      "gauge_generate", "host_generate_elements",
      "gauge_draw", "host_draw_elements",
      "gauge_query", "host_query_elements"};
  EXPECT_EQ(services_and_routines(host.trace()), expected);
  EXPECT_EQ(violations(), "");
}

// The load and unload entries of the linkage record hold the same address.
TEST_P(AltitudeSelector, OneEmptyRoutineLoadsAndUnloads) {
  const DecodedRecord& linkage = host.module().records().linkage;
  EXPECT_EQ(linkage.address(kLinkageLayout.load), linkage.address(kLinkageLayout.unload));
  EXPECT_EQ(host.module().gauge_name(), "MOLT4 AltSelector by RIGO");
}

}  // namespace
