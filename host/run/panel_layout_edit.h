#pragma once
// The edits a panel designer makes to a panel's layout, one at a time. Each
// returns the layout with its one change, or refuses it with the message a
// panel file of that layout would get (PanelFileError, from the rules of
// panel_rules.h): a size or a position past its bounds, more pixels than a
// panel may have, a gauge off the panel or over another. The layout is one
// whose gauges' sizes are filled in, as Panel::layout() holds it; a gauge is
// named by its place in the panel's order, from 0, and a place the panel does
// not have is refused with std::out_of_range. Nothing else changes: the order
// of the gauges, their modules and names, the panel's name and cadence.
#include <cstddef>
#include <string>

#include "host/run/panel.h"

PanelLayout move_gauge(const PanelLayout& layout, std::size_t gauge, long long x, long long y);
// Its top left corner stays; the size is the gauge's from then on, written when the layout is saved.
PanelLayout resize_gauge(const PanelLayout& layout, std::size_t gauge, long long width, long long height);
PanelLayout remove_gauge(const PanelLayout& layout, std::size_t gauge);
PanelLayout set_panel_size(const PanelLayout& layout, long long width, long long height);
// `colour` as a panel file writes it, "#RRGGBB".
PanelLayout set_panel_background(const PanelLayout& layout, const std::string& colour);
