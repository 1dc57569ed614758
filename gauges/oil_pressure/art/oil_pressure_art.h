#pragma once
// Artwork of the oil pressure gauge: the dial graduated 0 to 50 PSI and its
// needle (the one 24-bit bitmap of the gauges).
#include <vector>

#include "tools/gauge_art/art_piece.h"

void draw_oil_pressure_dial(RgbImage& image);    // background, 250 x 270
void draw_oil_pressure_needle(RgbImage& image);  // first element, 135 x 16, 24 bits
std::vector<ArtPiece> oil_pressure_art();
