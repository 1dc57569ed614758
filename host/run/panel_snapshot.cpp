/*
 * Copies what drawing needs out of a live Panel, with a GaugeSnapshot taken from each gauge's
 * host. The references that gauge() hands out point into gauges_, so show() assigns into the
 * existing elements and leaves the vector's storage where it is.
 */
#include "host/run/panel_snapshot.h"

#include <stdexcept>

PanelSnapshot::PanelSnapshot(const Panel& panel) : layout_(panel.layout()) {
  gauges_.reserve(panel.gauges().size());
  for (const Panel::Gauge& gauge : panel.gauges())
    gauges_.push_back({gauge.layout, gauge.own_width, gauge.own_height, gauge.fault.has_value(), GaugeSnapshot(*gauge.host)});
}

void PanelSnapshot::show(const PanelSnapshot& later) {
  if (later.gauges_.size() != gauges_.size()) throw std::logic_error("a panel snapshot shows only the same panel's");
  layout_ = later.layout_;
  for (std::size_t i = 0; i < gauges_.size(); ++i) {
    Gauge& gauge = gauges_[i];
    const Gauge& now = later.gauges_[i];
    gauge.layout = now.layout;
    gauge.own_width = now.own_width;
    gauge.own_height = now.own_height;
    gauge.faulted = now.faulted;
    gauge.scene = now.scene;
  }
}

PanelScene::Placed PanelSnapshot::gauge(std::size_t index) const {
  // at() throws std::out_of_range for an index past the last gauge.
  const Gauge& g = gauges_.at(index);
  return {g.layout, g.own_width, g.own_height, g.faulted, g.scene};
}
