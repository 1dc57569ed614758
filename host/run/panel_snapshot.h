#pragma once
// A panel's scene copied at a moment, under whatever guards the panel: the
// layout and, for each gauge, its place, whether it faulted and a GaugeSnapshot.
// Pictures drawn from it are the panel's at that moment, drawn on any thread
// while the panel runs its next rounds.
//
// A painter is bound to one snapshot object; show() brings that object to a
// later snapshot of the same panel in place, so the painter follows it.
#include <vector>

#include "host/run/gauge_snapshot.h"
#include "host/run/panel.h"
#include "host/run/panel_scene.h"

class PanelSnapshot final : public PanelScene {
 public:
  explicit PanelSnapshot(const Panel& panel);
  PanelSnapshot(const PanelSnapshot&) = default;
  PanelSnapshot& operator=(const PanelSnapshot&) = delete;

  // Takes a later snapshot's state in place, every gauge object staying where it
  // is. Throws std::logic_error for a snapshot of other gauges.
  void show(const PanelSnapshot& later);

  const PanelLayout& layout() const override { return layout_; }
  std::size_t gauge_count() const override { return gauges_.size(); }
  Placed gauge(std::size_t index) const override;

 private:
  struct Gauge {
    PanelGaugeLayout layout;
    int own_width = 0, own_height = 0;
    bool faulted = false;
    GaugeSnapshot scene;
  };
  PanelLayout layout_;
  std::vector<Gauge> gauges_;
};
