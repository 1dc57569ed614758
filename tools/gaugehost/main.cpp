// gaugehost: loads a gauge module into the stand-in host and shows what it does.
#include <CLI/CLI.hpp>

#include <iostream>

#include "host/run/host.h"
#include "host/inspect/module_error.h"
#include "host/load/native_call_guard.h"
#include "tools/gaugehost/commands.h"
#include "tools/gaugehost/play_command.h"
#include "tools/gaugehost/render_commands.h"
#include "tools/gaugehost/serve_command.h"


int main(int argc, char** argv) {
  CLI::App app{"gaugehost: load a gauge module into the stand-in host and see what it does"};
  app.require_subcommand(1);
  // Options of the tool as a whole, given before or after the command.
  app.fallthrough();
  double call_limit = kDefaultCallLimitSeconds;
  app.add_option("--call-limit", call_limit,
                 "seconds a call into module code may run before the host stops it (default 2, 0: no limit); "
                 "a native module's call past it ends gaugehost with status 5")
      ->check(CLI::Range(0.0, 3600.0));

  std::string module_path;
  std::vector<std::string> settings;
  int updates = 1;
  std::vector<std::string> step_texts;
  bool json_output = false;
  bool summary = false;
  int click_x = 0, click_y = 0;
  std::uint32_t click_flags = kMouseLeftSingle;
  double hold_seconds = -1;
  std::string panel_path, output;

  CLI::App* inspect = app.add_subcommand("inspect", "print the module's records as JSON");
  inspect->add_option("MODULE", module_path, "module file (.gau)")->required();

  CLI::App* run = app.add_subcommand(
      "run", "drive the life cycle; print each element's value and angle per update, and the trace");
  run->footer(
      "Example: follow the spoiler needle after a click on the right half of the face:\n"
      "  gaugehost run vq4.spoilers.gau --step \"update 5\" --step \"click 60 40\" --step \"update 30\" --summary");
  run->add_option("MODULE", module_path, "module file (.gau)")->required();
  run->add_option("--set", settings, "set simulation variable ID to VALUE before loading (ID=VALUE)");
  CLI::Option* updates_option =
      run->add_option("--updates", updates, "number of updates (the same as one --step \"update N\")")
          ->check(CLI::Range(0, 1000000));
  run->add_option("--step", step_texts, kRunStepHelp)->allow_extra_args(false)->excludes(updates_option);
  run->add_flag("--json", json_output, "print JSON");
  run->add_flag("--summary", summary, "print only the last update of each update step, without the trace");

  CLI::App* click = app.add_subcommand("click", "show what a click at a point of the gauge does");
  click->add_option("MODULE", module_path, "module file (.gau)")->required();
  click->add_option("X", click_x, "x in the gauge's pixels")->required();
  click->add_option("Y", click_y, "y in the gauge's pixels")->required();
  click->add_option("--flags", click_flags, "mouse-event bits of the click (default 0x20000000, a left click)");
  click->add_option("--hold", hold_seconds,
                    "press and hold SECONDS, then release; a region with bit 0x00200000 repeats while held, "
                    "first after 0.5 s, then 8 times a second")
      ->check(CLI::Range(0.0, 3600.0));
  click->add_option("--set", settings, "set simulation variable ID to VALUE before loading (ID=VALUE)");

  CLI::App* panel = app.add_subcommand("panel", "drive a panel file's gauges over one simulation and draw it as a PNG");
  panel->footer(
      "Example: hold the altitude selector's right area, then draw:\n"
      "  gaugehost panel panels/default.json --step \"update 20\" --step \"click 500 300\" --step \"update 20\" -o panel.png");
  panel->add_option("PANEL", panel_path, "panel file (JSON)")->required();
  panel->add_option("--set", settings, "set simulation variable ID to VALUE once the gauges are initialised (ID=VALUE)");
  CLI::Option* panel_updates =
      panel->add_option("--updates", updates, "number of rounds (default 120; the same as one --step \"update N\")")
          ->check(CLI::Range(0, 1000000));
  panel->add_option("--step", step_texts, std::string(kRunStepHelp) + "; clicks are in panel pixels")
      ->allow_extra_args(false)
      ->excludes(panel_updates);
  panel->add_option("-o,--output", output, "PNG file to write")->required();

  const RenderCommands render_commands(app);
  const PlayCommand play_command(app);
  const ServeCommand serve_command(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  Host::set_default_call_limit(call_limit);
  try {
    if (*inspect) return inspect_command(module_path);
    if (*run) {
      const std::vector<RunStep> steps =
          step_texts.empty() ? std::vector<RunStep>{{"update " + std::to_string(updates), UpdateStep{updates}}}
                             : parse_run_steps(step_texts);
      return run_command(module_path, settings, steps, json_output, summary);
    }
    if (*click) return click_command(module_path, click_x, click_y, click_flags, hold_seconds, settings);
    if (*panel) {
      // Enough rounds for every needle to settle, unless told otherwise.
      const int rounds = panel_updates->count() == 0 ? 120 : updates;
      const std::vector<RunStep> steps =
          step_texts.empty() ? std::vector<RunStep>{{"update " + std::to_string(rounds), UpdateStep{rounds}}}
                             : parse_run_steps(step_texts);
      return panel_command(panel_path, settings, steps, output);
    }
    if (render_commands.chosen()) return render_commands.run();
    if (play_command.chosen()) return play_command.run();
    if (serve_command.chosen()) return serve_command.run();
  } catch (const CLI::ValidationError& e) {
    std::cerr << "gaugehost: " << e.what() << "\n";
    return 2;
  } catch (const ModuleError& e) {
    std::cerr << "gaugehost: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "gaugehost: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
