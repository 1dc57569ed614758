#pragma once
// A painter's boxes come cut in bands across the whole panel: one gauge's
// change is several boxes, one on another, each its own picture to encode and
// send. Joined, they cover the same pixels as fewer pictures.
#include <vector>

#include "host/draw/pixel_box.h"

// Joins each box with the one right under it when both have the same left and
// right sides, so the boxes cover exactly the pixels they covered. The order
// of the boxes is not kept.
void join_stacked(std::vector<PixelBox>& boxes);
