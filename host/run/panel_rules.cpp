/*
 * The single checks each hold a value or a gauge to one rule and throw through refuse() at the
 * first breach, so a caller gets one message at a time. check_panel_layout() combines them for a
 * whole layout, and its order matters: the panel's own size and counts first, then for each gauge
 * its number ranges before the sums and comparisons that use them. The pair check takes long long,
 * so a number can be judged before it is narrowed into a layout.
 */
#include "host/run/panel_rules.h"

#include <charconv>

#include "host/inspect/record_limits.h"

namespace {

[[noreturn]] void refuse(const std::string& where, const std::string& why) { throw PanelFileError(where + ": " + why); }

// Half-open on both axes: a gauge at x 0 with width 100 does not overlap one at x 100.
bool overlap(const PanelGaugeLayout& a, const PanelGaugeLayout& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::string panel_label(const PanelLayout& layout) {
  return layout.source.empty() ? "panel \"" + layout.name + "\"" : layout.source;
}

std::string gauge_label(std::size_t index, const std::string& gauge) {
  return "gauge " + std::to_string(index + 1) + " (\"" + gauge + "\")";
}

std::string panel_gauge_label(const PanelLayout& layout, std::size_t index) {
  // `index` must be a gauge of the layout; it is not checked here.
  return panel_label(layout) + ": " + gauge_label(index, layout.gauges[index].gauge);
}

void check_panel_text(const std::string& where, const char* key, const std::string& text) {
  if (text.empty()) refuse(where, std::string("\"") + key + "\" must be a text");
}

std::string panel_pair_form(const char* key, PanelPair kind) {
  return std::string("\"") + key + "\" " +
         (kind == PanelPair::size ? "must be [width, height], positive integers" : "must be [x, y], integers");
}

void check_panel_pair(const std::string& where, const char* key, PanelPair kind, long long a, long long b) {
  // A position may be negative here; check_gauge_on_panel() refuses that later with its own
  // message.
  const long long low = kind == PanelPair::size ? 1 : -kMaxPanelCoordinate;
  if (a < low || b < low || a > kMaxPanelCoordinate || b > kMaxPanelCoordinate)
    refuse(where, panel_pair_form(key, kind) + " up to " + std::to_string(kMaxPanelCoordinate));
}

void check_panel_pixels(const std::string& where, long long width, long long height) {
  if (width * height > kMaxPanelPixels)
    refuse(where, "\"size\" holds " + std::to_string(width * height) + " pixels, more than " +
                      std::to_string(kMaxPanelPixels));
}

void check_panel_gauge_count(const std::string& where, std::size_t count) {
  if (count > kMaxPanelGauges)
    refuse(where, "\"gauges\" lists " + std::to_string(count) + " gauges, more than " + std::to_string(kMaxPanelGauges));
}

std::uint32_t read_panel_colour(const std::string& where, const std::string& text) {
  // Six hexadecimal digits and nothing else: no sign, space or "0x" as stoul would take.
  std::uint32_t rgb = 0;
  const char* const end = text.data() + text.size();
  // The length is tested first, as the other two tests rely on it. from_chars stops at the first
  // character that is not a digit: "#12G456" ends at the G, short of `end`, and is refused, while
  // "#202428" gives 0x202428.
  if (text.size() != 7 || text[0] != '#' || std::from_chars(text.data() + 1, end, rgb, 16).ptr != end)
    refuse(where, "\"background\" must be a colour \"#RRGGBB\", not \"" + text + "\"");
  return rgb;
}

void check_gauge_on_panel(const PanelLayout& layout, std::size_t index) {
  const PanelGaugeLayout& g = layout.gauges[index];
  // The far edge may lie on the panel's: x 200 and width 100 fit a panel 300 wide.
  if (g.x < 0 || g.y < 0 || g.x + g.width > layout.width || g.y + g.height > layout.height)
    refuse(panel_gauge_label(layout, index), "lies off the panel");
}

void check_gauge_apart(const PanelLayout& layout, std::size_t index, std::size_t count) {
  for (std::size_t j = 0; j < count; ++j)
    if (j != index && overlap(layout.gauges[j], layout.gauges[index]))
      refuse(panel_gauge_label(layout, index), "overlaps " + gauge_label(j, layout.gauges[j].gauge));
}

void check_panel_frame(const PanelLayout& layout) {
  const std::string panel = panel_label(layout);
  check_panel_pair(panel, "size", PanelPair::size, layout.width, layout.height);
  check_panel_pixels(panel, layout.width, layout.height);
  check_panel_gauge_count(panel, layout.gauges.size());
}

void check_panel_layout(const PanelLayout& layout) {
  check_panel_frame(layout);
  for (std::size_t i = 0; i < layout.gauges.size(); ++i) {
    const PanelGaugeLayout& g = layout.gauges[i];
    const std::string gauge = panel_gauge_label(layout, i);
    check_panel_pair(gauge, "position", PanelPair::position, g.x, g.y);
    check_panel_pair(gauge, "size", PanelPair::size, g.width, g.height);
    check_gauge_on_panel(layout, i);
    // Only the earlier gauges: each pair is compared once, and the later of the two is named.
    check_gauge_apart(layout, i, i);
  }
}
