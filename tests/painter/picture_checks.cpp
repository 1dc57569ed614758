/*
 * Judges a paint and gathers the faults in one string, so a failing test shows more than the
 * first. The boxes are checked first, then the new picture against the whole redraw, then the old
 * picture against the new one outside the boxes. A size unlike the whole redraw's ends the checks
 * early.
 */
#include "tests/painter/picture_checks.h"

#include <sstream>

#include "tests/render/render_support.h"

namespace {

std::string text(const PixelBox& box) {
  std::ostringstream out;
  out << "(" << box.x << ", " << box.y << ", " << box.width << " x " << box.height << ")";
  return out.str();
}

bool inside(const std::vector<PixelBox>& boxes, int x, int y) {
  for (const PixelBox& box : boxes)
    if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) return true;
  return false;
}

}  // namespace

std::string paint_faults(const RgbaImage& before, const RgbaImage& after, const std::vector<PixelBox>& boxes,
                         const RgbaImage& whole_redraw) {
  std::ostringstream faults;
  const PixelBox whole{0, 0, after.width, after.height};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // A box partly outside is cut by the intersection and so no longer equals itself; an empty box
    // counts as a fault too.
    if (is_empty(boxes[i]) || !(intersection(boxes[i], whole) == boxes[i])) faults << "box " << text(boxes[i]) << " is off the picture; ";
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      if (overlap(boxes[i], boxes[j])) faults << "boxes " << text(boxes[i]) << " and " << text(boxes[j]) << " overlap; ";
  }
  if (whole_redraw.width != after.width || whole_redraw.height != after.height) return faults.str() + "the sizes differ";
  const auto wrong = differing_pixels(after, whole_redraw, 1);
  // Colours print in hex; without std::dec the later count of outside pixels would too.
  if (!wrong.empty())
    faults << wrong.size() << " pixels differ from the whole redraw, the first at (" << wrong[0].first << ", "
           << wrong[0].second << "): " << std::hex << after.at(wrong[0].first, wrong[0].second) << " against "
           << whole_redraw.at(wrong[0].first, wrong[0].second) << std::dec << "; ";
  // Pictures of different sizes cannot be compared pixel by pixel, so this check is skipped.
  if (before.width == after.width && before.height == after.height) {
    int outside = 0;
    for (const auto& [x, y] : differing_pixels(before, after))
      if (!inside(boxes, x, y)) ++outside;
    if (outside > 0) faults << outside << " pixels changed outside the boxes; ";
  }
  return faults.str();
}
