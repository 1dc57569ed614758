#pragma once
// Every bitmap of every gauge, grouped by art set (the name a module's build
// asks gauge_art for).
#include <string>
#include <vector>

#include "tools/gauge_art/art_piece.h"

struct GaugeArt {
  std::string gauge;  // art set name, as add_gauge_module's ART argument names it
  std::vector<ArtPiece> pieces;
};

const std::vector<GaugeArt>& art_catalogue();  // in the order the gauges are described
const GaugeArt* find_gauge_art(const std::string& gauge);
