// gaugehost click: what a click at a point of the gauge does.
#include <iostream>

#include "tools/gaugehost/command_common.h"
#include "tools/gaugehost/commands.h"
#include "tools/gaugehost/record_json.h"

int click_command(const std::string& path, int x, int y, std::uint32_t flags, const std::vector<std::string>& settings) {
  Host host;
  apply_settings(host, settings);
  host.load(path);
  host.install();
  host.init();
  host.update();
  host.clear_trace();
  const ClickResult result = host.click(x, y, flags);
  std::cout << "click at (" << x << ", " << y << ") with event bits " << hex_word(flags) << " on gauge \""
            << host.module().gauge_name() << "\":\n";
  if (result.help_text != 0) std::cout << "  help text " << result.help_text << " (" << hex_word(result.help_text) << ")\n";
  switch (result.action) {
    case ClickResult::Action::NotRegistered: std::cout << "  no mouse regions are registered\n"; break;
    case ClickResult::Action::Nothing: std::cout << "  no region acts on it: nothing happens\n"; break;
    case ClickResult::Action::Handler:
      std::cout << "  region " << result.region << " (cursor " << result.cursor << ") calls its handler, which returns "
                << result.handler_result << "\n";
      break;
    case ClickResult::Action::KeyEvent:
      std::cout << "  region " << result.region << " (cursor " << result.cursor << ") makes the host send key event "
                << result.event.id << " (" << hex_word(result.event.id) << ") with value " << result.event.value << "\n";
      break;
  }
  for (const TraceEntry& e : host.trace())
    if (e.kind == TraceKind::Service && e.name == "host_send_event")
      std::cout << "  the module sends key event " << e.arg("key_event") << " ("
                << hex_word(std::uint32_t(std::stoul(e.arg("key_event")))) << ") with value " << e.arg("value") << "\n";
  print_trace(host.trace());
  host.kill();
  host.unload();
  return 0;
}

