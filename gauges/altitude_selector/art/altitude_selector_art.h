#pragma once
// Artwork of the altitude selector: the face plate and the alert icon's two
// pictures (both plain black squares).
#include <vector>

#include "tools/gauge_art/art_piece.h"

void draw_altitude_selector_face(RgbImage& image);    // background, 75 x 38
void draw_altitude_alert_picture(RgbImage& image);    // first element and its paired bitmap, 5 x 5
std::vector<ArtPiece> altitude_selector_art();
