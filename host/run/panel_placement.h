#pragma once
// Where a gauge added to a panel goes: sized so its longer side is at most
// kAddedGaugeLargest pixels, at the first free place, row by row, with a gap
// around it; below the panel, which grows to hold it, when there is none.
#include "host/run/panel.h"

inline constexpr int kAddedGaugeLargest = 200;  // pixels
inline constexpr int kPanelGap = 10;

// The layout with `added` (its module and gauge named) placed on it, its own size given.
PanelLayout place_gauge(const PanelLayout& layout, PanelGaugeLayout added, int own_width, int own_height);
