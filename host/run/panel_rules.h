#pragma once
// The rules a panel's layout keeps, each checked in one place: by the reader
// of panel files, by the panel as it places its gauges and by the layout's
// edits, so that a refusal says the same wherever it comes from. Each check
// throws PanelFileError "WHERE: PROBLEM", WHERE naming the panel file (or the
// panel, for a layout read from no file) and the entry.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/run/panel.h"

// "panels/x.json", or `panel "Name"` for a layout read from no file.
std::string panel_label(const PanelLayout& layout);
// `gauge 3 ("EPR")`: a gauge by its place in the panel's order, from 1, and its name.
std::string gauge_label(std::size_t index, const std::string& gauge);
// `panels/x.json: gauge 3 ("EPR")`.
std::string panel_gauge_label(const PanelLayout& layout, std::size_t index);

// A text of a panel file ("name", a gauge's "gauge" and "module"): not empty.
void check_panel_text(const std::string& where, const char* key, const std::string& text);
// A pair of a panel file: a size ([width, height], positive) or a position ([x, y]).
enum class PanelPair { size, position };
// "must be [width, height], positive integers": what the pair named `key` must be.
std::string panel_pair_form(const char* key, PanelPair kind);
// Each side within kMaxPanelCoordinate (and a size's above 0).
void check_panel_pair(const std::string& where, const char* key, PanelPair kind, long long a, long long b);
// At most kMaxPanelPixels.
void check_panel_pixels(const std::string& where, long long width, long long height);
// At most kMaxPanelGauges.
void check_panel_gauge_count(const std::string& where, std::size_t count);
// "#RRGGBB" as 0xRRGGBB.
std::uint32_t read_panel_colour(const std::string& where, const std::string& text);
// The gauge (its size filled in) lies wholly on the panel.
void check_gauge_on_panel(const PanelLayout& layout, std::size_t index);
// The gauge overlaps none of the first `count` gauges but itself; touching edges do not overlap.
void check_gauge_apart(const PanelLayout& layout, std::size_t index, std::size_t count);

// The panel's own rules, whatever its gauges' sizes: its size and pixels, and its gauge count.
void check_panel_frame(const PanelLayout& layout);
// Every rule above over a whole layout whose gauges' sizes are filled in (as
// Panel::layout() holds them): the panel's own, and each gauge's position and
// size, on the panel and apart from the others.
void check_panel_layout(const PanelLayout& layout);
