#include "tools/gauge_art/art_catalogue.h"

// art_catalogue() itself is generated from the gauges' descriptions (art_sets.cpp.in).

const GaugeArt* find_gauge_art(const std::string& gauge) {
  for (const GaugeArt& art : art_catalogue())
    if (art.gauge == gauge) return &art;
  return nullptr;
}
