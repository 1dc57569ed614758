// gaugehost click: what a click at a point of the gauge does.
#include <iostream>

#include "tools/gaugehost/click_description.h"
#include "tools/gaugehost/command_common.h"
#include "tools/gaugehost/commands.h"
#include "host/serve/record_json.h"

int click_command(const std::string& path, int x, int y, std::uint32_t flags, double hold_seconds,
                  const std::vector<std::string>& settings) {
  Host host;
  apply_settings(host, settings);
  host.load(path);
  host.install();
  host.init();
  host.update();
  host.clear_trace();
  if (hold_seconds < 0) {
    const ClickResult result = host.click(x, y, flags);
    std::cout << "click at (" << x << ", " << y << ") with event bits " << hex_word(flags) << " on gauge \""
              << host.module().gauge_name() << "\":\n";
    for (const std::string& line : describe_click(result, events_sent_by_module(host.trace(), 0)))
      std::cout << "  " << line << "\n";
  } else {
    const HoldResult held = host.hold(x, y, hold_seconds);
    std::cout << "press at (" << x << ", " << y << ") held " << fixed(hold_seconds, 3) << " s on gauge \""
              << host.module().gauge_name() << "\":\n";
    for (const std::string& line : describe_click(held.press, {})) std::cout << "  " << line << "\n";
    const std::vector<double> times = mouse_repeat_times(hold_seconds);
    std::cout << (held.repeats.empty() ? "no repeats" : std::to_string(held.repeats.size()) + " repeats") << "\n";
    for (std::size_t i = 0; i < held.repeats.size(); ++i) {
      std::cout << "repeat at " << fixed(times[i], 3) << " s:\n";
      for (const std::string& line : describe_click(held.repeats[i], {})) std::cout << "  " << line << "\n";
    }
    const std::vector<KeyEvent> sent = events_sent_by_module(host.trace(), 0);
    for (const KeyEvent& e : sent)
      std::cout << "the module sent key event " << e.id << " (" << hex_word(e.id) << ") with value " << e.value << "\n";
  }
  print_trace(host.trace());
  host.kill();
  host.unload();
  return 0;
}
