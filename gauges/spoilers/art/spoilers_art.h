#pragma once
// Artwork of the spoiler position indicator: the dial and its needle.
#include <vector>

#include "tools/gauge_art/art_piece.h"

void draw_spoiler_dial(RgbImage& image);    // background, 88 x 86
void draw_spoiler_needle(RgbImage& image);  // first element, 21 x 5
std::vector<ArtPiece> spoilers_art();
