#pragma once
// A panel drawn whole: its background colour, and every gauge drawn as it is
// alone, scaled to its size on the panel and put at its place, in panel order:
// the first paint of a PanelPainter (panel_painter.h), at the same scale.
#include "host/draw/rgba_image.h"
#include "host/run/panel.h"

// Throws as PanelPainter does.
RgbaImage render_panel(const Panel& panel, double scale = 1.0);
