// gaugehost panel: a panel file's gauges over one simulation, driven by steps
// in panel pixels and drawn into a PNG.
#include <iostream>
#include <variant>

#include "host/draw/panel_renderer.h"
#include "tools/gaugehost/click_description.h"
#include "tools/gaugehost/command_common.h"
#include "tools/gaugehost/commands.h"

namespace {

void apply(Panel& panel, const UpdateStep& step) { panel.advance(step.rounds); }

void apply(Panel& panel, const SetStep& step) { panel.simulation().set(step.variable, step.value); }

void apply(Panel& panel, const ClickStep& step) {
  std::vector<std::size_t> traced;
  for (const Panel::Gauge& gauge : panel.gauges()) traced.push_back(gauge.host->trace().size());
  const Panel::Click click = panel.click(step.x, step.y, step.flags);
  std::cout << "click at (" << step.x << ", " << step.y << ") with event bits " << hex_word(step.flags);
  if (click.gauge < 0) {
    std::cout << ": on no gauge\n";
    return;
  }
  const Panel::Gauge& gauge = panel.gauges()[std::size_t(click.gauge)];
  std::cout << ": gauge " << click.gauge + 1 << " (\"" << gauge.layout.gauge << "\") at (" << click.gauge_x << ", "
            << click.gauge_y << ")\n";
  const std::vector<KeyEvent> sent = events_sent_by_module(gauge.host->trace(), traced[std::size_t(click.gauge)]);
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

}  // namespace

int panel_command(const std::string& path, const std::vector<std::string>& settings, const std::vector<RunStep>& steps,
                  const std::string& output) {
  Panel panel(read_panel_file(path));
  for (const std::string& text : settings) {
    const Setting setting = parse_setting(text);
    panel.simulation().set(setting.id, setting.value);
  }
  for (const RunStep& step : steps) std::visit([&](const auto& action) { apply(panel, action); }, step.action);
  write_png(render_panel(panel), output);
  std::cout << output << "\n";
  bool clean = true;
  for (const Panel::Gauge& gauge : panel.gauges())
    for (const std::string& v : gauge.host->violations()) {
      std::cerr << "gaugehost: " << gauge.layout.gauge << ": violation: " << v << "\n";
      clean = false;
    }
  return clean ? 0 : 3;
}
