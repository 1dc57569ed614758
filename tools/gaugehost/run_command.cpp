// gaugehost run: drives the life cycle and shows every element per update,
// with any clicks and variable changes between the updates.
#include <iostream>
#include <variant>

#include "host/inspect/windows_text.h"
#include "host/json/hex_word.h"
#include "host/json/state_json.h"
#include "tools/gaugehost/click_description.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/element_text.h"
#include "tools/gaugehost/findings.h"
#include "tools/gaugehost/run_steps.h"
#include "tools/gaugehost/settings.h"

namespace {

// A JSON value as one line; text that is not UTF-8 cannot reach it, and would be replaced.
std::string one_line(const Json& value) { return json_text(value); }

// The trace as the run goes: what a step added is taken out of the host, so the
// memory a run takes stays flat however many updates it runs. Its violations
// go into the findings.
class TraceDrain {
 public:
  TraceDrain(Host& host, Findings& findings) : host_(host), findings_(findings) {}

  // The entries since the last drain, as JSON when asked for; then forgets them.
  Json drain(bool as_json) {
    Json entries = as_json ? trace_json(host_.trace()) : Json();
    findings_.add_violations(host_);
    host_.clear_trace();
    return entries;
  }

 private:
  Host& host_;
  Findings& findings_;
};

class Run {
 public:
  Run(Host& host, TraceDrain& drain, bool json_output, bool summary)
      : host_(host), drain_(drain), json_output_(json_output), summary_(summary) {}

  void apply(const RunStep& step) {
    std::visit([&](const auto& action) { apply(step.text, action); }, step.action);
  }

  // Actions are few, one a step; updates are written as they happen.
  Json actions_json() const { return actions_; }

 private:
  // Without the trace to print at the end, nothing of it is kept.
  bool streams() const { return json_output_ || summary_; }

  void apply(const std::string&, const UpdateStep& step) {
    for (int round = 1; round <= step.rounds; ++round) {
      host_.run_rounds(1);
      ++updates_done_;
      record_update(!summary_ || round == step.rounds);
    }
  }

  void apply(const std::string& text, const SetStep& step) {
    host_.simulation().set(step.variable, step.value);
    if (json_output_) {
      actions_.push_back({{"after_update", updates_done_}, {"step", text}, {"variable", step.variable}, {"value", step.value}});
    } else {
      std::cout << "set variable " << step.variable << " to " << fixed(step.value, 3) << "\n";
    }
  }

  void apply(const std::string& text, const ClickStep& step) {
    const std::size_t from = host_.sent_events().size();
    const ClickResult result = host_.click(step.x, step.y, step.flags);
    const std::vector<KeyEvent> sent = events_sent_since(host_, from);
    if (json_output_) {
      actions_.push_back({{"after_update", updates_done_}, {"step", text},
                          {"click", click_json(step.x, step.y, step.flags, result, sent)}, {"trace", drain_.drain(true)}});
      return;
    }
    std::cout << "click at (" << step.x << ", " << step.y << ") with event bits " << hex_word(step.flags) << ":\n";
    for (const std::string& line : describe_click(result, sent)) std::cout << "  " << line << "\n";
    if (streams()) drain_.drain(false);
  }

  void apply(const std::string& text, const HoldStep& step) {
    const std::size_t from = host_.sent_events().size();
    const HoldResult held = host_.hold(step.x, step.y, step.seconds);
    const std::vector<KeyEvent> sent = events_sent_since(host_, from);
    if (json_output_) {
      Json repeats = Json::array();
      for (const ClickResult& repeat : held.repeats) repeats.push_back(click_json(step.x, step.y, kMouseLeftSingle, repeat, {}));
      actions_.push_back({{"after_update", updates_done_}, {"step", text}, {"seconds", step.seconds},
                          {"press", click_json(step.x, step.y, kMouseLeftSingle, held.press, sent)}, {"repeats", repeats},
                          {"trace", drain_.drain(true)}});
      return;
    }
    std::cout << "press at (" << step.x << ", " << step.y << ") held " << fixed(step.seconds, 3) << " s, "
              << held.repeats.size() << " repeats:\n";
    for (const std::string& line : describe_click(held.press, sent)) std::cout << "  " << line << "\n";
    if (streams()) drain_.drain(false);
  }

  void record_update(bool print) {
    if (json_output_) {
      Json elements = Json::array();
      for (std::size_t i = 0; i < host_.elements().size(); ++i) elements.push_back(element_state_json(host_.elements()[i], int(i)));
      std::cout << (updates_done_ == 1 ? "\n    " : ",\n    ")
                << one_line({{"update", updates_done_}, {"elements", elements}, {"trace", drain_.drain(true)}});
      return;
    }
    if (print) {
      std::cout << "update " << updates_done_ << ":\n";
      for (std::size_t i = 0; i < host_.elements().size(); ++i)
        if (const std::string line = describe_state(host_, int(i)); !line.empty()) std::cout << line << "\n";
    }
    if (streams()) drain_.drain(false);
  }

  Host& host_;
  TraceDrain& drain_;
  const bool json_output_;
  const bool summary_;
  int updates_done_ = 0;
  Json actions_ = Json::array();
};

class RunCommand final : public Command {
 public:
  explicit RunCommand(CLI::App& app)
      : Command(app, "run", "drive the life cycle; print each element's value and angle per update, and the trace"),
        steps_(command(), "number of updates (the same as one --step \"update N\")", kRunStepHelp) {
    command().footer(
        "Example: follow the spoiler needle after a click on the right half of the face:\n"
        "  gaugehost run vq4.spoilers.gau --step \"update 5\" --step \"click 60 40\" --step \"update 30\" --summary");
    command().add_option("MODULE", path_, "module file (.gau)")->required();
    add_settings_option(command(), settings_, "before loading");
    command().add_flag("--json", json_output_, "print JSON");
    command().add_flag("--summary", summary_, "print only the last update of each update step, without the trace");
  }

  ExitStatus run() override;

 private:
  std::string path_;
  std::vector<std::string> settings_;
  StepOptions steps_;
  bool json_output_ = false;
  bool summary_ = false;
};

// Runs the steps in order after install and init.
ExitStatus RunCommand::run() {
  const std::vector<RunStep> steps = steps_.steps(1);
  const std::string& path = path_;
  const bool json_output = json_output_;
  const bool summary = summary_;
  Host host;
  Findings findings;
  TraceDrain drain(host, findings);
  apply_settings(host.simulation(), settings_);
  host.load(path);
  host.install();
  host.init();
  Json trace = Json::array();
  if (json_output) {
    // Written as it goes: each update with the calls of its round, then the
    // actions with theirs, then the calls before and after the steps.
    trace = drain.drain(true);
    std::cout << "{\n  \"module\": " << one_line(path) << ",\n  \"gauge\": " << one_line(utf8_from_windows_1252(host.module().gauge_name()))
              << ",\n  \"updates\": [";
  } else {
    std::cout << path << ": gauge \"" << utf8_from_windows_1252(host.module().gauge_name()) << "\"\n";
  }
  Run run(host, drain, json_output, summary);
  for (const RunStep& step : steps) run.apply(step);
  host.kill();
  host.unload();
  if (json_output) {
    for (Json& entry : drain.drain(true)) trace.push_back(std::move(entry));
    Json actions = run.actions_json();
    std::cout << "\n  ],\n  \"actions\": [";
    for (std::size_t i = 0; i < actions.size(); ++i) std::cout << (i == 0 ? "\n    " : ",\n    ") << one_line(actions[i]);
    std::cout << "\n  ],\n  \"trace\": [";
    for (std::size_t i = 0; i < trace.size(); ++i) std::cout << (i == 0 ? "\n    " : ",\n    ") << one_line(trace[i]);
    std::cout << "\n  ]\n}\n";
  } else if (!summary) {
    print_trace(host.trace());
  }
  drain.drain(false);
  return findings.report();
}

}  // namespace

std::unique_ptr<Command> make_run_command(CLI::App& app) { return std::make_unique<RunCommand>(app); }
