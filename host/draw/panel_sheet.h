#pragma once
// Several drawn gauges side by side on a panel, each labelled with its name.
#include <string>
#include <vector>

#include "host/draw/rgba_image.h"

struct PanelGauge {
  std::string label;
  RgbaImage image;
};

// Gauges stand in the given order, tops aligned, on an opaque panel.
RgbaImage panel_sheet(const std::vector<PanelGauge>& gauges);
