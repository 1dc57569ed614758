#pragma once
// Every bitmap of every gauge: its id, size, depth and the routine that draws it.
#include <string>
#include <vector>

#include "tools/gauge_art/rgb_image.h"

struct ArtPiece {
  int id;
  int width;
  int height;
  int bits_per_pixel;  // 8 (palette) or 24
  void (*draw)(RgbImage& image);
};

struct GaugeArt {
  std::string gauge;  // art set name, as add_gauge_module's ART argument names it
  std::vector<ArtPiece> pieces;
};

const std::vector<GaugeArt>& art_catalogue();
const GaugeArt* find_gauge_art(const std::string& gauge);
