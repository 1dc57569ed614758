#pragma once
// Artwork of the attitude director indicator: the bezel, the attitude and ring
// textures the sprites move, and the two windows they are seen through.
#include <vector>

#include "tools/gauge_art/art_piece.h"

void draw_adi_background(RgbImage& image);        // 4096, 145 x 145
void draw_adi_attitude_texture(RgbImage& image);  // 8192, 256 x 256
void draw_adi_sphere_window(RgbImage& image);     // 8195, 93 x 93
void draw_adi_ring_texture(RgbImage& image);      // 12288, 256 x 256
void draw_adi_ring_window(RgbImage& image);       // 12291, 93 x 93
std::vector<ArtPiece> adi_art();
