/*
 * Loads a layout's gauge modules, starts them over one simulation, then passes rounds and mouse
 * events on to them. Starting, rounds and mouse calls go through drive, which keeps a module's
 * fault with its gauge so that the other gauges go on. A gauge's place and size are held twice, in
 * layout_ and in the gauge's own copy at the same index. start_gauge, relayout and reload_gauge
 * change both, and code that changes one must change the other.
 */
#include "host/run/panel.h"

#include <algorithm>
#include <cmath>

#include "host/run/panel_rules.h"

// An exception of another type than ModuleFault goes on to the caller. A call that faults, or is
// skipped, leaves what it was to fill in as it was, which is how a click on a faulted gauge comes
// back with its default result.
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
  check_panel_frame(layout_);
  // All modules are loaded before the first is installed, so a missing module or a wrong gauge
  // name is refused before install runs on any of them.
  for (std::size_t i = 0; i < layout_.gauges.size(); ++i) gauges_.push_back(load_gauge(i));
  for (std::size_t i = 0; i < gauges_.size(); ++i) {
    // The checks below need the width and height filled in here. Gauges later in the order may
    // still have a size of 0 at this point.
    start_gauge(gauges_[i], i);
    check_gauge_on_panel(layout_, i);
    check_gauge_apart(layout_, i, i);
  }
}

// Takes its entry from layout_, so a caller that wants another size sets it there first, as
// reload_gauge does.
Panel::Gauge Panel::load_gauge(std::size_t index) const {
  Gauge gauge{layout_.gauges[index], std::make_unique<Host>(*simulation_)};
  gauge.host->load(gauge.layout.module);
  if (gauge.host->module().gauge_name() != gauge.layout.gauge)
    throw PanelFileError(panel_gauge_label(layout_, index) + ": the module's gauge is \"" +
                         gauge.host->module().gauge_name() + "\"");
  return gauge;
}

void Panel::start_gauge(Gauge& gauge, std::size_t index) {
  drive(gauge, [](Host& host) {
    host.install();
    host.init();
  });
  // The background, the root element, gives the gauge its size, as its records hold it.
  const LoadedModule& module = gauge.host->module();
  // The size comes from the module's records, not from its running code, so a gauge that faulted
  // in install or init still gets one.
  const Bitmap* background =
      module.bitmap(module.records().elements.front().record.signed_word(kElementBaseLayout.bitmap_id));
  if (background == nullptr)
    throw PanelFileError(panel_gauge_label(layout_, index) + ": the gauge has no background bitmap");
  gauge.own_width = background->width;
  gauge.own_height = background->height;
  // Width and height are filled in separately. With a background of 120 by 90, a layout of 0 by 0
  // becomes 120 by 90, while 240 by 180 stays and the gauge is shown at twice its own size.
  if (gauge.layout.width == 0) gauge.layout.width = gauge.own_width;
  if (gauge.layout.height == 0) gauge.layout.height = gauge.own_height;
  layout_.gauges[index] = gauge.layout;
}

// Every refusal is made on the copy and the list of places, before the first gauge is moved, so a
// refused layout leaves the panel untouched.
std::vector<std::size_t> Panel::relayout(const PanelLayout& layout) {
  PanelLayout next = layout;
  std::vector<std::size_t> from;  // by gauge of the new layout, its place now
  for (std::size_t i = 0; i < next.gauges.size(); ++i) {
    std::size_t found = gauges_.size();
    for (std::size_t g = 0; g < gauges_.size(); ++g)
      if (gauges_[g].layout.module == next.gauges[i].module && gauges_[g].layout.gauge == next.gauges[i].gauge) found = g;
    // A gauge named twice is refused like an unknown one, since its host can be moved to one place
    // only.
    if (found == gauges_.size() || std::find(from.begin(), from.end(), found) != from.end())
      throw PanelFileError(panel_gauge_label(next, i) + ": the panel has no such gauge to place");
    if (next.gauges[i].width == 0) next.gauges[i].width = gauges_[found].own_width;
    if (next.gauges[i].height == 0) next.gauges[i].height = gauges_[found].own_height;
    from.push_back(found);
  }
  check_panel_layout(next);
  std::vector<Gauge> placed;
  // With gauges A, B, C and a new layout of C, A, the places are 2, 0: C and A are moved over, and
  // B stays behind to go with the old list.
  for (std::size_t i = 0; i < from.size(); ++i) {
    placed.push_back(std::move(gauges_[from[i]]));
    placed.back().layout = next.gauges[i];
  }
  // The gauges left out go here, unloaded as `placed` takes their place.
  gauges_.swap(placed);
  layout_ = std::move(next);
  return from;
}

void Panel::reload_gauge(std::size_t index) {
  const PanelGaugeLayout was = layout_.gauges.at(index);
  // load_gauge and start_gauge work on layout_ itself, so it is changed in place and this copy is
  // put back on any throw.
  PanelLayout before = layout_;
  // At its own size when the layout gave none: the new module's.
  if (!was.size_given) layout_.gauges[index].width = layout_.gauges[index].height = 0;
  try {
    // The new gauge is loaded and started while the old one still stands in gauges_; the swap
    // comes after the last check.
    Gauge gauge = load_gauge(index);
    start_gauge(gauge, index);
    // One that faults as it starts is no better than the one running.
    if (gauge.fault) throw *gauge.fault;
    check_gauge_on_panel(layout_, index);
    check_gauge_apart(layout_, index, layout_.gauges.size());
    std::swap(gauges_[index], gauge);  // the old one unloaded as `gauge` goes
  } catch (...) {
    layout_ = std::move(before);
    throw;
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

// Each gauge runs one round at a time, which keeps them in step: two gauges over three rounds run
// A B A B A B. A count of 0 runs nothing, the two hooks included.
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
    // The right and bottom edges are outside: a gauge at x 100, 200 wide, takes 100 to 299. A
    // width or height of 0 takes no point, so the divisions below have no zero divisor.
    if (x < at.x || y < at.y || x >= at.x + at.width || y >= at.y + at.height) continue;
    // Scaled back to the gauge's own pixels, rounding down.
    gauge_x = (x - at.x) * gauges_[i].own_width / at.width;
    // With 90 rows of its own shown 180 high, a point 179 rows down gives 179 * 90 / 180 = 89, the
    // last row.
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
  // Whole rounds only: at cadence 18, 0.5 seconds are 9 rounds and 0.25 seconds are 4.
  const int rounds = int(std::floor(seconds * layout_.cadence));
  int rounds_run = 0;
  // A round due at the moment of a repeat runs after it, as the press comes before the first round.
  if (hold.result.press.repeats)
    for (const double at : mouse_repeat_times(seconds)) {
      // Round n is due n / cadence seconds after the press. At cadence 18 a repeat at 0.5 seconds
      // comes after round 8 and before round 9, due at that same moment, because the comparison is
      // strict.
      for (; rounds_run < rounds && double(rounds_run + 1) / layout_.cadence < at; ++rounds_run) run_rounds(1);
      hold.result.repeats.push_back(press());
    }
  // What is left after the last repeat, or all the rounds when the press does not repeat.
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
