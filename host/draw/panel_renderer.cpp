/*
 * Builds a painter for one picture, paints it once and copies the result out before the painter
 * goes.
 */
#include "host/draw/panel_renderer.h"

#include "host/draw/panel_painter.h"

RgbaImage render_panel(const Panel& panel, double scale) {
  PanelPainter painter(panel, scale);
  painter.paint();
  return painter.picture();
}
