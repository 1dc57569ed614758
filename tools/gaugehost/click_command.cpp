// gaugehost click: what a click at a point of the gauge does.
#include <iostream>

#include "tools/gaugehost/click_description.h"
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
  for (const std::string& line : describe_click(result, events_sent_by_module(host.trace(), 0)))
    std::cout << "  " << line << "\n";
  print_trace(host.trace());
  host.kill();
  host.unload();
  return 0;
}
