// Cases that several gauges share.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "tests/support/common_life_cycle.h"
#include "tests/windows/gauge_suite.h"

void check_common_life_cycle(Host& host, Checks& checks) {
  host.install(7);
  host.init();
  host.update();
  host.generate(3);
  host.draw();
  host.query();
  host.kill();
  host.unload();
  CHECK_EQ(life_cycle_names(host.trace()), common_life_cycle_calls());
  const Trace& trace = host.trace();
  // The arguments are read by position, so an extra call earlier in the life cycle would shift
  // them; 7 and 3 are the values passed to install and generate above.
  CHECK_EQ(trace.at(2).arg("install_value"), "7");
  CHECK_EQ(trace.at(3).arg("image_location"), "background image record + 4");
  CHECK_EQ(trace.at(3).arg("descriptor"), "gauge descriptor");
  CHECK_EQ(trace.at(10).arg("generate_value"), "3");
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

void check_passive_clicks(Host& host, Checks& checks, std::uint32_t help_text,
                          const std::vector<std::pair<int, int>>& points) {
  host.run(1);
  // Drops the entries of run(), so an empty trace after the loop shows that none of the clicks ran
  // module code.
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
  // A module still mapped would be handed back with its old state, and the load would not be
  // fresh.
  CHECK(GetModuleHandleA(path.c_str()) == nullptr);
  host.load(path);
}
