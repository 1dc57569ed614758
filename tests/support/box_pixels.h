#pragma once
// The pixels a list of boxes covers, as a set a test can compare: two lists
// over the same pixels are equal however they cut them.
#include <set>
#include <utility>
#include <vector>

#include "frame/mouse_regions.h"

inline std::set<std::pair<int, int>> pixels_of(const std::vector<PixelBox>& boxes) {
  std::set<std::pair<int, int>> pixels;
  for (const PixelBox& box : boxes)
    for (int y = box.y; y < box.y + box.height; ++y)
      for (int x = box.x; x < box.x + box.width; ++x) pixels.insert({x, y});
  return pixels;
}
