// gaugehost render: one gauge into a PNG.
#include <iostream>

#include "host/draw/gauge_renderer.h"
#include "tools/gaugehost/command_common.h"
#include "tools/gaugehost/render_commands.h"

int render_command(const std::string& path, const std::vector<std::string>& settings, int updates,
                   const std::vector<std::uint32_t>& failures, const std::string& output) {
  Host host;
  apply_settings(host, settings);
  host.load(path);
  host.install();
  host.init();
  host.advance(updates);
  if (!failures.empty()) {
    for (const std::uint32_t system : failures) host.fail_system(system);
    host.advance(updates);
  }
  write_png(render_gauge(host), output);
  std::cout << output << "\n";
  host.kill();
  host.unload();
  for (const std::string& v : host.violations()) std::cerr << "gaugehost: violation: " << v << "\n";
  return host.violations().empty() ? 0 : 3;
}
