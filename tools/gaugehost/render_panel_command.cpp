// gaugehost render-panel: every module of a folder side by side in one PNG.
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "host/draw/gauge_renderer.h"
#include "host/draw/panel_sheet.h"
#include "tools/gaugehost/command_common.h"
#include "tools/gaugehost/render_commands.h"

int render_panel_command(const std::string& folder, const std::vector<std::string>& settings, int updates,
                         const std::string& output) {
  std::vector<std::filesystem::path> modules;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".gau") modules.push_back(entry.path());
  std::sort(modules.begin(), modules.end());
  if (modules.empty()) {
    std::cerr << "gaugehost: no modules (.gau) in " << folder << "\n";
    return 1;
  }
  std::vector<PanelGauge> gauges;
  bool clean = true;
  for (const auto& module : modules) {
    Host host;
    apply_settings(host, settings);
    host.load(module.string());
    host.run(updates);
    gauges.push_back({host.module().gauge_name(), render_gauge(host)});
    host.kill();
    host.unload();
    for (const std::string& v : host.violations()) {
      std::cerr << "gaugehost: " << module.filename().string() << ": violation: " << v << "\n";
      clean = false;
    }
  }
  write_png(panel_sheet(gauges), output);
  std::cout << output << "\n";
  return clean ? 0 : 3;
}
