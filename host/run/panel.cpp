#include "host/run/panel.h"

#include <cmath>

#include "host/run/panel_rules.h"

template <typename Call>
void Panel::drive(Gauge& gauge, Call&& call) {
  if (gauge.fault) return;
  try {
    call(*gauge.host);
  } catch (const ModuleFault& fault) {
    gauge.fault = fault;
  }
}

Panel::Panel(const PanelLayout& layout, Simulation* shared)
    : layout_(layout), simulation_(shared != nullptr ? shared : &own_simulation_) {
  // As a panel file is held to them, whoever made the layout (a placement that grew the panel).
  const std::string panel = panel_label(layout_);
  check_panel_pair(panel, "size", PanelPair::size, layout_.width, layout_.height);
  check_panel_pixels(panel, layout_.width, layout_.height);
  check_panel_gauge_count(panel, layout_.gauges.size());
  for (std::size_t i = 0; i < layout_.gauges.size(); ++i) {
    Gauge gauge{layout_.gauges[i], std::make_unique<Host>(*simulation_)};
    gauge.host->load(gauge.layout.module);
    if (gauge.host->module().gauge_name() != gauge.layout.gauge)
      throw PanelFileError(panel_gauge_label(layout_, i) + ": the module's gauge is \"" + gauge.host->module().gauge_name() +
                           "\"");
    gauges_.push_back(std::move(gauge));
  }
  for (std::size_t i = 0; i < gauges_.size(); ++i) {
    Gauge& gauge = gauges_[i];
    drive(gauge, [](Host& host) {
      host.install();
      host.init();
    });
    // The background, the root element, gives the gauge its size, as its records hold it.
    const LoadedModule& module = gauge.host->module();
    const Bitmap* background =
        module.bitmap(module.records().elements.front().record.signed_word(kElementBaseLayout.bitmap_id));
    if (background == nullptr) throw PanelFileError(panel_gauge_label(layout_, i) + ": the gauge has no background bitmap");
    gauge.own_width = background->width;
    gauge.own_height = background->height;
    if (gauge.layout.width == 0) gauge.layout.width = gauge.own_width;
    if (gauge.layout.height == 0) gauge.layout.height = gauge.own_height;
    layout_.gauges[i] = gauge.layout;
    check_gauge_on_panel(layout_, i);
    check_gauge_apart(layout_, i, i);
  }
}

PanelScene::Placed Panel::gauge(std::size_t index) const {
  const Gauge& g = gauges_.at(index);
  return {g.layout, g.own_width, g.own_height, g.fault.has_value(), *g.host};
}

const ModuleFault* Panel::first_fault() const {
  for (const Gauge& gauge : gauges_)
    if (gauge.fault) return &*gauge.fault;
  return nullptr;
}

void Panel::run_rounds(int rounds) {
  for (int round = 0; round < rounds; ++round) {
    if (before_round_) before_round_();
    for (Gauge& gauge : gauges_) drive(gauge, [](Host& host) { host.run_rounds(1); });
    if (after_round_) after_round_();
  }
}

int Panel::gauge_at(int x, int y, int& gauge_x, int& gauge_y) const {
  for (std::size_t i = 0; i < gauges_.size(); ++i) {
    const PanelGaugeLayout& at = gauges_[i].layout;
    if (x < at.x || y < at.y || x >= at.x + at.width || y >= at.y + at.height) continue;
    // Scaled back to the gauge's own pixels, rounding down.
    gauge_x = (x - at.x) * gauges_[i].own_width / at.width;
    gauge_y = (y - at.y) * gauges_[i].own_height / at.height;
    return int(i);
  }
  return -1;
}

Panel::Click Panel::click(int x, int y, std::uint32_t event_flags) {
  Click click;
  click.gauge = gauge_at(x, y, click.gauge_x, click.gauge_y);
  if (click.gauge >= 0)
    drive(gauges_[std::size_t(click.gauge)],
          [&](Host& host) { click.result = host.click(click.gauge_x, click.gauge_y, event_flags); });
  return click;
}

Panel::Click Panel::release(int x, int y) {
  Click click;
  click.gauge = gauge_at(x, y, click.gauge_x, click.gauge_y);
  if (click.gauge >= 0)
    drive(gauges_[std::size_t(click.gauge)], [&](Host& host) { click.result = host.release(click.gauge_x, click.gauge_y); });
  return click;
}

Panel::Hold Panel::hold(int x, int y, double seconds) {
  Hold hold;
  hold.gauge = gauge_at(x, y, hold.gauge_x, hold.gauge_y);
  if (hold.gauge < 0) return hold;
  Gauge& gauge = gauges_[std::size_t(hold.gauge)];
  const auto press = [&] {
    ClickResult result;
    drive(gauge, [&](Host& host) { result = host.press(hold.gauge_x, hold.gauge_y); });
    return result;
  };
  hold.result.press = press();
  const int rounds = int(std::floor(seconds * layout_.cadence));
  int rounds_run = 0;
  // A round due at the moment of a repeat runs after it, as the press comes before the first round.
  if (hold.result.press.repeats)
    for (const double at : mouse_repeat_times(seconds)) {
      for (; rounds_run < rounds && double(rounds_run + 1) / layout_.cadence < at; ++rounds_run) run_rounds(1);
      hold.result.repeats.push_back(press());
    }
  run_rounds(rounds - rounds_run);
  drive(gauge, [&](Host& host) { host.release(hold.gauge_x, hold.gauge_y); });
  return hold;
}

void Panel::fail_system(std::uint32_t system) {
  for (Gauge& gauge : gauges_) gauge.host->fail_system(system);
}

void Panel::repair_system(std::uint32_t system) {
  for (Gauge& gauge : gauges_) gauge.host->repair_system(system);
}
