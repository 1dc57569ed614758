#include "host/draw/panel_renderer.h"

#include "host/draw/cairo_handles.h"
#include "host/draw/gauge_renderer.h"

namespace {

// The gauge drawn alone and scaled to its size on the panel, in a picture of its
// own, so that where it stands on the panel does not change how it is filtered.
CairoSurface scaled_gauge(const Panel::Gauge& gauge) {
  const CairoSurface drawn = surface_from_image(render_gauge(*gauge.host));
  CairoSurface scaled = make_surface(gauge.layout.width, gauge.layout.height);
  const CairoContext cr = make_context(scaled.get());
  cairo_scale(cr.get(), double(gauge.layout.width) / gauge.own_width, double(gauge.layout.height) / gauge.own_height);
  cairo_set_source_surface(cr.get(), drawn.get(), 0, 0);
  // Padded, so a scaled gauge's edge pixels do not fade into the panel.
  cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
  cairo_paint(cr.get());
  return scaled;
}

}  // namespace

RgbaImage render_panel(const Panel& panel) {
  const PanelLayout& layout = panel.layout();
  CairoSurface surface = make_surface(layout.width, layout.height);
  CairoContext cr = make_context(surface.get());
  cairo_set_source_rgb(cr.get(), double(layout.background >> 16 & 0xFF) / 255.0, double(layout.background >> 8 & 0xFF) / 255.0,
                       double(layout.background & 0xFF) / 255.0);
  cairo_paint(cr.get());
  for (const Panel::Gauge& gauge : panel.gauges()) {
    const CairoSurface scaled = scaled_gauge(gauge);
    cairo_set_source_surface(cr.get(), scaled.get(), gauge.layout.x, gauge.layout.y);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(surface.get());
  return image_from_surface(surface.get());
}
