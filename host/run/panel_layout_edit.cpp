/*
 * Every edit works on a copy of the caller's layout and passes it through checked(), so a refusal
 * is thrown before a result exists and the caller's layout stays as it was. Numbers arrive as long
 * long and are held to the panel's bounds before they are narrowed to int. Edits of one gauge's
 * place or size name it to checked(); the others pass kNoGauge and get the whole-layout check
 * alone.
 */
#include "host/run/panel_layout_edit.h"

#include <stdexcept>

#include "host/run/panel_rules.h"

namespace {

constexpr std::size_t kNoGauge = std::size_t(-1);

// Comes before panel_gauge_label() in the edits, since that indexes the gauges without a check.
void require_gauge(const PanelLayout& layout, std::size_t gauge) {
  if (gauge >= layout.gauges.size())
    throw std::out_of_range(panel_label(layout) + ": there is no gauge " + std::to_string(gauge + 1) + " (it has " +
                            std::to_string(layout.gauges.size()) + ")");
}

// The edited gauge is judged first, so a refusal names it rather than a gauge it was moved onto.
PanelLayout checked(PanelLayout edited, std::size_t gauge) {
  if (gauge != kNoGauge) {
    check_gauge_on_panel(edited, gauge);
    // Against the whole list: check_panel_layout() compares a gauge with earlier ones only, so
    // gauge 1 moved onto gauge 3 would be reported there as gauge 3's overlap.
    check_gauge_apart(edited, gauge, edited.gauges.size());
  }
  check_panel_layout(edited);
  return edited;
}

}  // namespace

PanelLayout move_gauge(const PanelLayout& layout, std::size_t gauge, long long x, long long y) {
  require_gauge(layout, gauge);
  check_panel_pair(panel_gauge_label(layout, gauge), "position", PanelPair::position, x, y);
  PanelLayout edited = layout;
  edited.gauges[gauge].x = int(x);
  edited.gauges[gauge].y = int(y);
  return checked(std::move(edited), gauge);
}

PanelLayout resize_gauge(const PanelLayout& layout, std::size_t gauge, long long width, long long height) {
  require_gauge(layout, gauge);
  check_panel_pair(panel_gauge_label(layout, gauge), "size", PanelPair::size, width, height);
  PanelLayout edited = layout;
  edited.gauges[gauge].width = int(width);
  edited.gauges[gauge].height = int(height);
  edited.gauges[gauge].size_given = true;
  return checked(std::move(edited), gauge);
}

PanelLayout remove_gauge(const PanelLayout& layout, std::size_t gauge) {
  require_gauge(layout, gauge);
  PanelLayout edited = layout;
  // Gauges after it move down one place, so indexes held from before the edit no longer fit.
  edited.gauges.erase(edited.gauges.begin() + std::ptrdiff_t(gauge));
  return checked(std::move(edited), kNoGauge);
}

PanelLayout set_panel_size(const PanelLayout& layout, long long width, long long height) {
  // Within an int before it becomes one; checked() judges the rest.
  check_panel_pair(panel_label(layout), "size", PanelPair::size, width, height);
  PanelLayout edited = layout;
  edited.width = int(width);
  edited.height = int(height);
  return checked(std::move(edited), kNoGauge);
}

PanelLayout set_panel_background(const PanelLayout& layout, const std::string& colour) {
  PanelLayout edited = layout;
  edited.background = read_panel_colour(panel_label(layout), colour);
  return checked(std::move(edited), kNoGauge);
}
