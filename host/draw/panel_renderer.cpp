#include "host/draw/panel_renderer.h"

#include "host/draw/panel_painter.h"

RgbaImage render_panel(const Panel& panel) {
  PanelPainter painter(panel);
  painter.paint();
  return painter.picture();
}
