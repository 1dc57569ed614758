#include "host/run/panel.h"

#include <cmath>

namespace {

std::string entry_name(const PanelLayout& layout, std::size_t index) {
  const std::string file = layout.source.empty() ? "panel \"" + layout.name + "\"" : layout.source;
  return file + ": gauge " + std::to_string(index + 1) + " (\"" + layout.gauges[index].gauge + "\")";
}

bool overlap(const PanelGaugeLayout& a, const PanelGaugeLayout& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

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
  for (std::size_t i = 0; i < layout_.gauges.size(); ++i) {
    Gauge gauge{layout_.gauges[i], std::make_unique<Host>(*simulation_)};
    gauge.host->load(gauge.layout.module);
    if (gauge.host->module().gauge_name() != gauge.layout.gauge)
      throw PanelFileError(entry_name(layout_, i) + ": the module's gauge is \"" + gauge.host->module().gauge_name() +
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
    if (background == nullptr) throw PanelFileError(entry_name(layout_, i) + ": the gauge has no background bitmap");
    gauge.own_width = background->width;
    gauge.own_height = background->height;
    if (gauge.layout.width == 0) gauge.layout.width = gauge.own_width;
    if (gauge.layout.height == 0) gauge.layout.height = gauge.own_height;
    layout_.gauges[i] = gauge.layout;
    if (gauge.layout.x < 0 || gauge.layout.y < 0 || gauge.layout.x + gauge.layout.width > layout_.width ||
        gauge.layout.y + gauge.layout.height > layout_.height)
      throw PanelFileError(entry_name(layout_, i) + ": lies off the panel");
    for (std::size_t j = 0; j < i; ++j)
      if (overlap(gauges_[j].layout, gauge.layout))
        throw PanelFileError(entry_name(layout_, i) + ": overlaps gauge " + std::to_string(j + 1) + " (\"" +
                             gauges_[j].layout.gauge + "\")");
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
