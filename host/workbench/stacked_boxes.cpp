#include "host/workbench/stacked_boxes.h"

#include <algorithm>
#include <tuple>

void join_stacked(std::vector<PixelBox>& boxes) {
  // Boxes of the same sides, top first: a box's neighbour below comes right after it.
  std::sort(boxes.begin(), boxes.end(), [](const PixelBox& a, const PixelBox& b) {
    return std::tie(a.x, a.width, a.y, a.height) < std::tie(b.x, b.width, b.y, b.height);
  });
  std::vector<PixelBox> joined;
  for (const PixelBox& box : boxes) {
    if (!joined.empty()) {
      PixelBox& above = joined.back();
      if (above.x == box.x && above.width == box.width && above.y + above.height == box.y) {
        above.height += box.height;
        continue;
      }
    }
    joined.push_back(box);
  }
  boxes = std::move(joined);
}
