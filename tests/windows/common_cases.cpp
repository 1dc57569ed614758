// Cases that several gauges share.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "tests/windows/gauge_suite.h"

std::vector<std::string> routine_and_service_names(const Trace& trace) {
  std::vector<std::string> names;
  for (const TraceEntry& entry : trace)
    if (entry.kind != TraceKind::Callback) names.push_back(entry.name);
  return names;
}

void check_common_life_cycle(Host& host, Checks& checks) {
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
  const Trace& trace = host.trace();
  CHECK_EQ(trace.at(2).arg("install_value"), "7");
  CHECK_EQ(trace.at(3).arg("image_location"), "background image record + 4");
  CHECK_EQ(trace.at(3).arg("descriptor"), "gauge descriptor");
  CHECK_EQ(trace.at(10).arg("generate_value"), "3");
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

void check_passive_clicks(Host& host, Checks& checks, std::uint32_t help_text,
                          const std::vector<std::pair<int, int>>& points) {
  host.run(1);
  host.clear_trace();
  for (const auto& [x, y] : points) {
    auto note = checks.note("click at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    const ClickResult result = host.click(x, y);
    CHECK(result.action == ClickResult::Action::Nothing);
    CHECK_EQ(result.help_text, help_text);
  }
  CHECK(host.trace().empty());
}

void reload_module(Host& host, Checks& checks) {
  const std::string path = host.module().path();
  host.unload();
  CHECK(GetModuleHandleA(path.c_str()) == nullptr);
  host.load(path);
}
