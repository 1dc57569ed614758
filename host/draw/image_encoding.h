#pragma once
// Pictures as bytes in memory, for sending rather than writing to a file: PNG,
// lossless WebP, and a box cut out of a picture.
#include <string>

#include "frame/mouse_regions.h"
#include "host/draw/rgba_image.h"

// Throws std::runtime_error when the encoder fails.
std::string encode_png(const RgbaImage& image);
// The same pixels, sooner and some tenth larger (the fastest deflate, one
// filter): for pictures sent every round rather than kept.
std::string encode_png_quickly(const RgbaImage& image);
std::string encode_webp(const RgbaImage& image);

enum class PictureFormat { Png, WebP };
std::string encode_picture(const RgbaImage& image, PictureFormat format);

// The pixels of the box, held within the picture.
RgbaImage crop(const RgbaImage& image, const PixelBox& box);
