#pragma once
// Artwork of the attitude director indicator: the bezel, the attitude and ring
// textures the sprites move, and the two windows they are seen through.
#include <vector>

#include "tools/gauge_art/art_piece.h"

void draw_adi_background(RgbImage& image);        // background, 145 x 145
void draw_adi_attitude_texture(RgbImage& image);  // first element, 256 x 256
void draw_adi_sphere_window(RgbImage& image);     // the first element's paired bitmap, 93 x 93
void draw_adi_ring_texture(RgbImage& image);      // second sprite, 256 x 256
void draw_adi_ring_window(RgbImage& image);       // the second sprite's paired bitmap, 93 x 93
std::vector<ArtPiece> adi_art();
