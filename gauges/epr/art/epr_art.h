#pragma once
// Artwork of the EPR gauge: the dial numbered 0 to 9 and its needle.
#include <vector>

#include "tools/gauge_art/art_piece.h"

void draw_epr_dial(RgbImage& image);    // background, 302 x 302
void draw_epr_needle(RgbImage& image);  // first element, 112 x 17
std::vector<ArtPiece> epr_art();
