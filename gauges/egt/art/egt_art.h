#pragma once
// Artwork of the exhaust gas temperature gauges (both engines share it): the
// dial with its units sub-dial, the main needle and the units needle.
#include <vector>

#include "tools/gauge_art/art_piece.h"

void draw_egt_dial(RgbImage& image);          // background, 283 x 284
void draw_egt_main_needle(RgbImage& image);   // first element, 119 x 13
void draw_egt_units_needle(RgbImage& image);  // second element, 36 x 12
std::vector<ArtPiece> egt_art();
