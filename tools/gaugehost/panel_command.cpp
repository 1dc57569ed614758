// gaugehost panel: a panel file's gauges over one simulation, driven by steps
// in panel pixels and drawn into a PNG, at the panel's size or a scale of it.
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <variant>

#include "host/draw/panel_renderer.h"
#include "host/draw/panel_scale.h"
#include "host/json/hex_word.h"
#include "tools/gaugehost/click_description.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/element_text.h"
#include "tools/gaugehost/feed_options.h"
#include "tools/gaugehost/findings.h"
#include "tools/gaugehost/finite_number.h"
#include "tools/gaugehost/output_file.h"
#include "tools/gaugehost/run_steps.h"
#include "tools/gaugehost/settings.h"

namespace {

// Enough rounds for every needle to settle, unless told otherwise.
constexpr int kDefaultRounds = 120;

// A hold runs the panel's rounds too: they count against the bound as updates do.
void check_rounds(const std::vector<RunStep>& steps, double cadence) {
  double rounds = 0;
  for (const RunStep& step : steps) {
    if (const auto* update = std::get_if<UpdateStep>(&step.action)) rounds += update->rounds;
    if (const auto* hold = std::get_if<HoldStep>(&step.action)) rounds += std::floor(hold->seconds * cadence);
  }
  if (rounds > kMaxRunUpdates)
    throw CLI::ValidationError("--step", "the steps run more than " + std::to_string(kMaxRunUpdates) +
                                             " rounds in all, holds at the panel's cadence included");
}

void apply(Panel& panel, const UpdateStep& step) { panel.run_rounds(step.rounds); }

void apply(Panel& panel, const SetStep& step) { panel.simulation().set(step.variable, step.value); }

void apply(Panel& panel, const ClickStep& step) {
  std::vector<std::size_t> sent_before;
  for (const Panel::Gauge& gauge : panel.gauges()) sent_before.push_back(gauge.host->sent_events().size());
  const Panel::Click click = panel.click(step.x, step.y, step.flags);
  std::cout << "click at (" << step.x << ", " << step.y << ") with event bits " << hex_word(step.flags);
  if (click.gauge < 0) {
    std::cout << ": on no gauge\n";
    return;
  }
  const Panel::Gauge& gauge = panel.gauges()[std::size_t(click.gauge)];
  std::cout << ": gauge " << click.gauge + 1 << " (\"" << gauge.layout.gauge << "\") at (" << click.gauge_x << ", "
            << click.gauge_y << ")\n";
  const std::vector<KeyEvent> sent = events_sent_since(*gauge.host, sent_before[std::size_t(click.gauge)]);
  for (const std::string& line : describe_click(click.result, sent)) std::cout << "  " << line << "\n";
}

void apply(Panel& panel, const HoldStep& step) {
  const Panel::Hold hold = panel.hold(step.x, step.y, step.seconds);
  std::cout << "press at (" << step.x << ", " << step.y << ") held " << fixed(step.seconds, 3) << " s";
  if (hold.gauge < 0) {
    std::cout << ": on no gauge\n";
    return;
  }
  std::cout << ": gauge " << hold.gauge + 1 << " (\"" << panel.gauges()[std::size_t(hold.gauge)].layout.gauge << "\") at ("
            << hold.gauge_x << ", " << hold.gauge_y << "), " << hold.result.repeats.size() << " repeats\n";
  for (const std::string& line : describe_click(hold.result.press, {})) std::cout << "  " << line << "\n";
}

class PanelCommand final : public Command {
 public:
  explicit PanelCommand(CLI::App& app)
      : Command(app, "panel", "drive a panel file's gauges over one simulation and draw it as a PNG"),
        steps_(command(), "number of rounds (default 120; the same as one --step \"update N\")",
               std::string(kRunStepHelp) + "; clicks are in panel pixels") {
    command().footer(
        "Example: hold the altitude selector's right area, then draw:\n"
        "  gaugehost panel panels/default.json --step \"update 20\" --step \"click 500 300\" --step \"update 20\" -o panel.png");
    command().add_option("PANEL", path_, "panel file (JSON)")->required();
    add_settings_option(command(), settings_, "once the gauges are initialised");
    command().add_option("-o,--output", output_, "PNG file to write")->required();
    command().add_option("--scale", scale_,
                         "draw the panel this many times its size (default 1; above 0, at most 4), its gauges drawn "
                         "at that size rather than scaled up")
        ->check(FiniteNumber());
    add_feed_options(command(), feed_);
  }

  // Draws the panel after the steps, with clicks in panel pixels; a gauge whose
  // module faulted is drawn marked, and the fault is reported after the picture.
  // Of the gauges' traces only the violations are kept, round by round.
  ExitStatus run() override {
    const std::vector<RunStep> steps = steps_.steps(kDefaultRounds);
    check_output_file(output_);
    const PanelLayout layout = read_panel_file(path_);
    try {
      check_panel_scale(layout, scale_);
    } catch (const std::invalid_argument& e) {
      throw CLI::ValidationError("--scale", e.what());
    }
    // Opened before the panel, so it outlives the panel whose key events it takes.
    const std::unique_ptr<Feed> feed = open_feed(feed_);
    Panel panel(layout);
    check_rounds(steps, panel.layout().cadence);
    Findings findings;
    panel.after_each_round([&] { findings.take_violations(panel); });
    apply_settings(panel.simulation(), settings_);
    // Live: the steps run on the simulator's newest record, and clicks go to it.
    if (feed) {
      std::cout << feed_banner(*feed) << "\n";
      if (!feed->wait_for_record(feed->timeout()))
        throw FeedError("the feed sent no record within " + fixed(feed->timeout(), 3) + " s (" +
                        feed->description().when_silent + ")");
      panel.before_each_round([&] { feed->apply(panel.simulation()); });
      feed->take_key_events(panel.simulation());
    }
    for (const RunStep& step : steps) std::visit([&](const auto& action) { apply(panel, action); }, step.action);
    write_png(render_panel(panel, scale_), output_);
    std::cout << output_ << "\n";
    findings.add_panel(panel);
    return findings.report();
  }

 private:
  std::string path_;
  std::vector<std::string> settings_;
  StepOptions steps_;
  std::string output_;
  double scale_ = 1.0;
  FeedOptions feed_;
};

}  // namespace

std::unique_ptr<Command> make_panel_command(CLI::App& app) { return std::make_unique<PanelCommand>(app); }
