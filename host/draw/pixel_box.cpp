#include "host/draw/pixel_box.h"

#include <algorithm>
#include <cmath>

bool operator==(const PixelBox& a, const PixelBox& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

PixelBox intersection(const PixelBox& a, const PixelBox& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelBox bounding_union(const PixelBox& a, const PixelBox& b) {
  if (is_empty(a)) return b;
  if (is_empty(b)) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const PixelBox& a, const PixelBox& b) { return !is_empty(intersection(a, b)); }

PixelBox box_around(double x0, double y0, double x1, double y1) {
  const int left = int(std::floor(x0)), top = int(std::floor(y0));
  const int right = int(std::ceil(x1)), bottom = int(std::ceil(y1));
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

void merge_overlapping(std::vector<PixelBox>& boxes) {
  std::erase_if(boxes, [](const PixelBox& box) { return is_empty(box); });
  // Lists are short (a few boxes per changed element). A grown box may reach one
  // already passed, so passes repeat until one merges nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size();) {
        if (overlap(boxes[i], boxes[j])) {
          boxes[i] = bounding_union(boxes[i], boxes[j]);
          boxes.erase(boxes.begin() + std::ptrdiff_t(j));
          merged = true;
        } else {
          ++j;
        }
      }
  }
}
