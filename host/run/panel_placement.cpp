/*
 * Scales the gauge to fit, tries positions kPanelGap apart from the top left, and takes the first
 * whose surrounding margin overlaps no gauge; failing that, it extends the panel downwards, and
 * sideways if too narrow.
 */
#include "host/run/panel_placement.h"

#include <algorithm>

namespace {

bool overlaps(const PanelGaugeLayout& a, const PanelGaugeLayout& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

PanelLayout place_gauge(const PanelLayout& layout, PanelGaugeLayout added, int own_width, int own_height) {
  // Shrinks, never enlarges: 400 x 100 becomes 200 x 100, while 80 x 60 stays.
  const double scale = std::min(1.0, double(kAddedGaugeLargest) / std::max(own_width, own_height));
  added.width = std::max(1, int(own_width * scale));
  added.height = std::max(1, int(own_height * scale));
  added.size_given = true;
  PanelLayout placed = layout;
  bool free = false;
  for (int y = kPanelGap; !free && y + added.height + kPanelGap <= placed.height; y += kPanelGap)
    for (int x = kPanelGap; !free && x + added.width + kPanelGap <= placed.width; x += kPanelGap) {
      added.x = x;
      added.y = y;
      // Half a gap more on each side: x 10 with width 50 covers 5 to 65, so a neighbour may start
      // at 65.
      PanelGaugeLayout margin = added;
      margin.x -= kPanelGap / 2;
      margin.y -= kPanelGap / 2;
      margin.width += kPanelGap;
      margin.height += kPanelGap;
      free = std::none_of(placed.gauges.begin(), placed.gauges.end(),
                          [&](const PanelGaugeLayout& g) { return overlaps(g, margin); });
    }
  if (!free) {
    added.x = kPanelGap;
    // The old bottom edge, read before the height grows: 300 with a gauge 100 high becomes 410.
    added.y = placed.height;
    placed.height += added.height + kPanelGap;
    placed.width = std::max(placed.width, added.width + 2 * kPanelGap);
  }
  placed.gauges.push_back(added);
  return placed;
}
