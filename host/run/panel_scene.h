#pragma once
// What drawing reads of a panel: its layout, and each gauge's place, its own
// size, whether its module faulted, and its scene (gauge_scene.h). A Panel is
// one, live; a PanelSnapshot is one frozen at the end of a round.
#include <cstddef>

#include "host/run/gauge_scene.h"

struct PanelLayout;
struct PanelGaugeLayout;

class PanelScene {
 public:
  struct Placed {
    const PanelGaugeLayout& layout;  // with width and height filled in
    int own_width = 0, own_height = 0;  // the gauge's background size, its own pixels
    bool faulted = false;
    const GaugeScene& scene;
  };

  virtual ~PanelScene() = default;
  virtual const PanelLayout& layout() const = 0;
  virtual std::size_t gauge_count() const = 0;
  virtual Placed gauge(std::size_t index) const = 0;
};
