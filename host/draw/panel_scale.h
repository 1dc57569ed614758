#pragma once
// A panel drawn at a scale, for screens of more pixels to the inch: its picture
// is round(width * scale) x round(height * scale), and a gauge's box runs from
// the rounded scaled position of its left edge to that of its right edge (top
// and bottom alike), so neighbouring boxes meet with no gap between them.
#include "frame/mouse_regions.h"
#include "host/inspect/record_limits.h"
#include "host/run/panel.h"

// Throws std::invalid_argument, saying why, for a scale that is not finite, not
// above 0 or above kMaxPanelScale, or that makes the picture empty or larger
// than the pixels a panel file may ask for.
void check_panel_scale(const PanelLayout& layout, double scale);

// A length or coordinate of the panel, in pixels of the panel drawn at the scale.
int scaled_length(int length, double scale);
// The gauge's box on the panel drawn at the scale; may be empty at a small scale.
PixelBox scaled_placement(const PanelGaugeLayout& gauge, double scale);
