/*
 * Declares the render and render-panel subcommands and passes the parsed values on to the function
 * that does the drawing. Both subcommands fill the same members, which works because run reads
 * them for one command only. The object must exist before the command line is parsed and stay in
 * place until run returns, since the options write into its members.
 */
#include "tools/gaugehost/render_commands.h"

namespace {

// The default named here must match the initial value of updates_.
constexpr const char* kUpdatesHelp =
    "updates before drawing (default 120: enough for every needle to reach a value under its turn-rate limit)";

}  // namespace

RenderCommands::RenderCommands(CLI::App& app) {
  render_ = app.add_subcommand("render", "draw the gauge as a panel would and write it as a PNG");
  render_->add_option("MODULE", input_, "module file (.gau)")->required();
  render_->add_option("--set", settings_, "set simulation variable ID to VALUE before loading (ID=VALUE)");
  render_->add_option("--updates", updates_, kUpdatesHelp)->check(CLI::Range(0, 1000000));
  render_->add_option("--fail", failures_,
                      "fail system SYSTEM after the updates, then update as often again (repeatable)");
  render_->add_option("-o,--output", output_, "PNG file to write")->required();

  panel_ = app.add_subcommand("render-panel", "draw every module of a folder side by side, labelled, as a PNG");
  panel_->add_option("DIR", input_, "folder of module files (.gau)")->required()->check(CLI::ExistingDirectory);
  panel_->add_option("--set", settings_, "set simulation variable ID to VALUE in every gauge (ID=VALUE)");
  panel_->add_option("--updates", updates_, kUpdatesHelp)->check(CLI::Range(0, 1000000));
  panel_->add_option("-o,--output", output_, "PNG file to write")->required();
}

bool RenderCommands::chosen() const { return render_->parsed() || panel_->parsed(); }

// Call only when chosen() is true: anything but render is taken as render-panel.
int RenderCommands::run() const {
  if (render_->parsed()) return render_command(input_, settings_, updates_, failures_, output_);
  return render_panel_command(input_, settings_, updates_, output_);
}
