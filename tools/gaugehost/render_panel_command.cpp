// gaugehost render-panel: every module of a folder side by side in one PNG.
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "host/draw/gauge_renderer.h"
#include "host/draw/panel_sheet.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/findings.h"
#include "tools/gaugehost/output_file.h"
#include "tools/gaugehost/render_options.h"
#include "tools/gaugehost/settings.h"

namespace {

// Each module runs in a Host of its own, so no simulation state passes from one gauge to the next.
// The pictures are collected first and written as one sheet, so an exception from any module
// leaves the sheet unwritten.
class RenderPanelCommand final : public Command {
 public:
  explicit RenderPanelCommand(CLI::App& app)
      : Command(app, "render-panel", "draw every module of a folder side by side, labelled, as a PNG") {
    command().add_option("DIR", folder_, "folder of module files (.gau)")->required()->check(CLI::ExistingDirectory);
    add_settings_option(command(), settings_, "in every gauge");
    add_render_updates_option(command(), updates_);
    command().add_option("-o,--output", output_, "PNG file to write")->required();
  }

  // Draws every module of the folder side by side, in file-name order.
  ExitStatus run() override {
    // Comes before any module is loaded, so no gauge is run if the output is refused.
    check_output_file(output_);
    std::vector<std::filesystem::path> modules;
    // Looks at the folder itself, not its subfolders, and compares the extension exactly.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.is_regular_file() && entry.path().extension() == ".gau") modules.push_back(entry.path());
    // Directory iteration has no guaranteed order; sorting makes the sheet repeatable.
    std::sort(modules.begin(), modules.end());
    if (modules.empty()) {
      std::cerr << "gaugehost: no modules (.gau) in " << folder_ << "\n";
      return ExitStatus::Error;
    }
    std::vector<PanelGauge> gauges;
    Findings findings;
    for (const auto& module : modules) {
      Host host;
      // Settings go in before the load, so the module starts with them.
      apply_settings(host.simulation(), settings_);
      host.load(module.string());
      host.run(updates_);
      gauges.push_back({host.module().gauge_name(), render_gauge(host)});
      // The file name tells the findings of one gauge from those of another.
      findings.end_gauge(host, module.filename().string());
    }
    write_png(panel_sheet(gauges), output_);
    std::cout << output_ << "\n";
    return findings.report();
  }

 private:
  std::string folder_;
  std::vector<std::string> settings_;
  int updates_ = kDefaultRenderUpdates;
  std::string output_;
};

}  // namespace

std::unique_ptr<Command> make_render_panel_command(CLI::App& app) {
  return std::make_unique<RenderPanelCommand>(app);
}
