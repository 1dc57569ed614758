// gaugehost run: drives the life cycle and shows every element per update,
// with any clicks and variable changes between the updates.
#include <iostream>
#include <variant>

#include "tools/gaugehost/click_description.h"
#include "tools/gaugehost/command_common.h"
#include "tools/gaugehost/commands.h"
#include "host/serve/record_json.h"

namespace {

class Run {
 public:
  Run(Host& host, bool json_output, bool summary) : host_(host), json_output_(json_output), summary_(summary) {}

  void apply(const RunStep& step) {
    std::visit([&](const auto& action) { apply(step.text, action); }, step.action);
  }

  Json updates_json() const { return updates_; }
  Json actions_json() const { return actions_; }

 private:
  void apply(const std::string&, const UpdateStep& step) {
    for (int round = 1; round <= step.rounds; ++round) {
      host_.advance(1);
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
    const std::size_t from = host_.trace().size();
    const ClickResult result = host_.click(step.x, step.y, step.flags);
    const std::vector<KeyEvent> sent = events_sent_by_module(host_.trace(), from);
    if (json_output_) {
      actions_.push_back({{"after_update", updates_done_}, {"step", text},
                          {"click", click_json(step.x, step.y, step.flags, result, sent)}});
      return;
    }
    std::cout << "click at (" << step.x << ", " << step.y << ") with event bits " << hex_word(step.flags) << ":\n";
    for (const std::string& line : describe_click(result, sent)) std::cout << "  " << line << "\n";
  }

  void apply(const std::string& text, const HoldStep& step) {
    const std::size_t from = host_.trace().size();
    const HoldResult held = host_.hold(step.x, step.y, step.seconds);
    const std::vector<KeyEvent> sent = events_sent_by_module(host_.trace(), from);
    if (json_output_) {
      Json repeats = Json::array();
      for (const ClickResult& repeat : held.repeats) repeats.push_back(click_json(step.x, step.y, kMouseLeftSingle, repeat, {}));
      actions_.push_back({{"after_update", updates_done_}, {"step", text}, {"seconds", step.seconds},
                          {"press", click_json(step.x, step.y, kMouseLeftSingle, held.press, sent)}, {"repeats", repeats}});
      return;
    }
    std::cout << "press at (" << step.x << ", " << step.y << ") held " << fixed(step.seconds, 3) << " s, "
              << held.repeats.size() << " repeats:\n";
    for (const std::string& line : describe_click(held.press, sent)) std::cout << "  " << line << "\n";
  }

  void record_update(bool print) {
    Json elements = Json::array();
    print = print && !json_output_;
    if (print) std::cout << "update " << updates_done_ << ":\n";
    for (std::size_t i = 0; i < host_.elements().size(); ++i) {
      const ElementState& s = host_.elements()[i];
      if (json_output_) {
        elements.push_back(element_state_json(s, int(i)));
      } else if (const std::string line = describe_state(host_, int(i)); print && !line.empty()) {
        std::cout << line << "\n";
      }
    }
    if (json_output_) updates_.push_back({{"update", updates_done_}, {"elements", elements}});
  }

  Host& host_;
  const bool json_output_;
  const bool summary_;
  int updates_done_ = 0;
  Json updates_ = Json::array();
  Json actions_ = Json::array();
};

}  // namespace

int run_command(const std::string& path, const std::vector<std::string>& settings, const std::vector<RunStep>& steps,
                bool json_output, bool summary) {
  Host host;
  apply_settings(host, settings);
  host.load(path);
  host.install();
  host.init();
  if (!json_output) std::cout << path << ": gauge \"" << host.module().gauge_name() << "\"\n";
  Run run(host, json_output, summary);
  for (const RunStep& step : steps) run.apply(step);
  host.kill();
  host.unload();
  if (json_output) {
    std::cout << Json{{"module", path}, {"updates", run.updates_json()}, {"actions", run.actions_json()},
                      {"trace", trace_json(host.trace())}}
                     .dump(2)
              << "\n";
  } else if (!summary) {
    print_trace(host.trace());
  }
  for (const std::string& v : host.violations()) std::cerr << "gaugehost: violation: " << v << "\n";
  return host.violations().empty() ? 0 : 3;
}
