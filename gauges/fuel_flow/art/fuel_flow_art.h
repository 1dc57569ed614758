#pragma once
// Artwork of the fuel flow gauge: the dial numbered 10 to 120 and its needle.
#include <vector>

#include "tools/gauge_art/art_piece.h"

void draw_fuel_flow_dial(RgbImage& image);    // background, 302 x 302
void draw_fuel_flow_needle(RgbImage& image);  // first element, 125 x 47
std::vector<ArtPiece> fuel_flow_art();
