/*
 * Arithmetic on half-open pixel rectangles, and the reduction of a list of them to disjoint ones.
 * The operations work on edges, left and right or top and bottom, and turn these back into a
 * corner and a size at the end. Results that hold no pixel come back as a box of zeros, or as no
 * box at all from the merge.
 */
#include "host/draw/pixel_box.h"

#include <algorithm>
#include <cmath>

bool operator==(const PixelBox& a, const PixelBox& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The right and bottom edges are exclusive, so boxes that merely touch have an empty intersection
// and do not overlap.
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

// Rounds outwards, so a pixel touched only in part is included: x from 1.2 to 3.1 becomes left 1,
// width 3.
PixelBox box_around(double x0, double y0, double x1, double y1) {
  const int left = int(std::floor(x0)), top = int(std::floor(y0));
  const int right = int(std::ceil(x1)), bottom = int(std::ceil(y1));
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

void merge_overlapping(std::vector<PixelBox>& boxes) {
  // An empty box covers nothing, yet its edges would still cut bands, so it goes first.
  std::erase_if(boxes, [](const PixelBox& box) { return is_empty(box); });
  if (boxes.size() < 2) return;
  // Cut into bands at every top and bottom edge; in each band, join the spans
  // that overlap or touch; a band whose spans equal the band above's extends it.
  std::vector<int> edges;
  for (const PixelBox& box : boxes) {
    edges.push_back(box.y);
    edges.push_back(box.y + box.height);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<PixelBox> merged;
  std::vector<std::pair<int, int>> spans, above;
  std::size_t above_first = 0;  // where the band above's boxes start in merged
  // Boxes {0, 0, 4, 4} and {2, 2, 4, 4} have edges 0, 2, 4, 6 and come out as {0, 0, 4, 2}, {0, 2,
  // 6, 2} and {2, 4, 4, 2}. No box starts or ends inside a band, so each one either spans it
  // wholly or misses it.
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const int top = edges[e], bottom = edges[e + 1];
    spans.clear();
    for (const PixelBox& box : boxes)
      if (box.y <= top && box.y + box.height >= bottom) spans.emplace_back(box.x, box.x + box.width);
    std::sort(spans.begin(), spans.end());
    std::size_t joined = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      // Sorted by left edge, a span can only meet the last joined one. Writing in place is sound
      // because joined never passes i.
      if (joined > 0 && spans[i].first <= spans[joined - 1].second)
        spans[joined - 1].second = std::max(spans[joined - 1].second, spans[i].second);
      else
        spans[joined++] = spans[i];
    }
    spans.resize(joined);
    // The band above's boxes are the tail of merged from above_first on. A band without spans
    // leaves above empty, so equal spans on either side of a gap stay separate boxes.
    const bool continues = !spans.empty() && spans == above && merged.size() - above_first == spans.size() &&
                           merged[above_first].y + merged[above_first].height == top;
    if (continues) {
      for (std::size_t i = above_first; i < merged.size(); ++i) merged[i].height = bottom - merged[i].y;
    } else {
      above_first = merged.size();
      for (const auto& [left, right] : spans) merged.push_back({left, top, right - left, bottom - top});
    }
    above = spans;
  }
  boxes = std::move(merged);
}
