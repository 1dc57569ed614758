#include "host/run/panel.h"

#include <cmath>

namespace {

std::string entry_name(const PanelSpec& spec, std::size_t index) {
  const std::string file = spec.source.empty() ? "panel \"" + spec.name + "\"" : spec.source;
  return file + ": gauge " + std::to_string(index + 1) + " (\"" + spec.gauges[index].gauge + "\")";
}

bool overlap(const PanelGaugeSpec& a, const PanelGaugeSpec& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

Panel::Panel(const PanelSpec& spec) : spec_(spec) {
  for (std::size_t i = 0; i < spec_.gauges.size(); ++i) {
    Gauge gauge{spec_.gauges[i], std::make_unique<Host>(simulation_)};
    gauge.host->load(gauge.spec.module);
    if (gauge.host->module().gauge_name() != gauge.spec.gauge)
      throw PanelFileError(entry_name(spec_, i) + ": the module's gauge is \"" + gauge.host->module().gauge_name() +
                           "\"");
    gauges_.push_back(std::move(gauge));
  }
  for (std::size_t i = 0; i < gauges_.size(); ++i) {
    Gauge& gauge = gauges_[i];
    gauge.host->install();
    gauge.host->init();
    // The background, the first element, gives the gauge its size.
    const auto& elements = gauge.host->elements();
    const Bitmap* background =
        elements.empty() ? nullptr
                         : gauge.host->module().bitmap(
                               gauge.host->record(elements.front()).signed_word(kElementBaseLayout.bitmap_id));
    if (background == nullptr) throw PanelFileError(entry_name(spec_, i) + ": the gauge has no background bitmap");
    gauge.own_width = background->width;
    gauge.own_height = background->height;
    if (gauge.spec.width == 0) gauge.spec.width = gauge.own_width;
    if (gauge.spec.height == 0) gauge.spec.height = gauge.own_height;
    spec_.gauges[i] = gauge.spec;
    if (gauge.spec.x < 0 || gauge.spec.y < 0 || gauge.spec.x + gauge.spec.width > spec_.width ||
        gauge.spec.y + gauge.spec.height > spec_.height)
      throw PanelFileError(entry_name(spec_, i) + ": lies off the panel");
    for (std::size_t j = 0; j < i; ++j)
      if (overlap(gauges_[j].spec, gauge.spec))
        throw PanelFileError(entry_name(spec_, i) + ": overlaps gauge " + std::to_string(j + 1) + " (\"" +
                             gauges_[j].spec.gauge + "\")");
  }
}

void Panel::advance(int rounds) {
  for (int round = 0; round < rounds; ++round)
    for (Gauge& gauge : gauges_) gauge.host->advance(1);
}

int Panel::gauge_at(int x, int y, int& gauge_x, int& gauge_y) const {
  for (std::size_t i = 0; i < gauges_.size(); ++i) {
    const PanelGaugeSpec& at = gauges_[i].spec;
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
  if (click.gauge >= 0) click.result = gauges_[std::size_t(click.gauge)].host->click(click.gauge_x, click.gauge_y, event_flags);
  return click;
}

Panel::Click Panel::release(int x, int y) {
  Click click;
  click.gauge = gauge_at(x, y, click.gauge_x, click.gauge_y);
  if (click.gauge >= 0) click.result = gauges_[std::size_t(click.gauge)].host->release(click.gauge_x, click.gauge_y);
  return click;
}

Panel::Hold Panel::hold(int x, int y, double seconds) {
  Hold hold;
  hold.gauge = gauge_at(x, y, hold.gauge_x, hold.gauge_y);
  if (hold.gauge < 0) return hold;
  Host& host = *gauges_[std::size_t(hold.gauge)].host;
  hold.result.press = host.press(hold.gauge_x, hold.gauge_y);
  const int rounds = int(std::floor(seconds * spec_.cadence));
  int rounds_run = 0;
  // A round due at the moment of a repeat runs after it, as the press comes before the first round.
  if (hold.result.press.repeats)
    for (const double at : mouse_repeat_times(seconds)) {
      for (; rounds_run < rounds && double(rounds_run + 1) / spec_.cadence < at; ++rounds_run) advance(1);
      hold.result.repeats.push_back(host.press(hold.gauge_x, hold.gauge_y));
    }
  advance(rounds - rounds_run);
  host.release(hold.gauge_x, hold.gauge_y);
  return hold;
}

void Panel::fail_system(std::uint32_t system) {
  for (Gauge& gauge : gauges_) gauge.host->fail_system(system);
}

void Panel::repair_system(std::uint32_t system) {
  for (Gauge& gauge : gauges_) gauge.host->repair_system(system);
}
