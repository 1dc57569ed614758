// gaugehost render: one gauge into a PNG.
#include <iostream>

#include "host/draw/gauge_renderer.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/findings.h"
#include "tools/gaugehost/finite_number.h"
#include "tools/gaugehost/output_file.h"
#include "tools/gaugehost/render_options.h"
#include "tools/gaugehost/settings.h"

namespace {

class RenderCommand final : public Command {
 public:
  explicit RenderCommand(CLI::App& app)
      : Command(app, "render", "draw the gauge as a panel would and write it as a PNG") {
    command().add_option("MODULE", path_, "module file (.gau)")->required();
    add_settings_option(command(), settings_, "before loading");
    add_render_updates_option(command(), updates_);
    command().add_option("--fail", failures_,
                         "fail system SYSTEM after the updates, then update as often again (repeatable)")
        ->check(FiniteNumber());
    command().add_option("-o,--output", output_, "PNG file to write")->required();
  }

  // Draws the gauge after the updates. Failed systems fail after those updates
  // and the gauge is updated as often again, so a frozen element keeps what it showed.
  ExitStatus run() override {
    check_output_file(output_);
    Host host;
    apply_settings(host.simulation(), settings_);
    host.load(path_);
    host.install();
    host.init();
    host.run_rounds(updates_);
    if (!failures_.empty()) {
      for (const std::uint32_t system : failures_) host.fail_system(system);
      host.run_rounds(updates_);
    }
    write_png(render_gauge(host), output_);
    std::cout << output_ << "\n";
    Findings findings;
    findings.end_gauge(host);
    return findings.report();
  }

 private:
  std::string path_;
  std::vector<std::string> settings_;
  int updates_ = kDefaultRenderUpdates;
  std::vector<std::uint32_t> failures_;
  std::string output_;
};

}  // namespace

std::unique_ptr<Command> make_render_command(CLI::App& app) { return std::make_unique<RenderCommand>(app); }
