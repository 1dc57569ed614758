/*
 * Draws the chosen elements once on a surface made for this call and returns it as an image,
 * keeping nothing between calls.
 */
#include "host/draw/gauge_renderer.h"

#include <algorithm>

#include "host/draw/cairo_handles.h"
#include "host/draw/gauge_layers.h"

RgbaImage render_gauge(const GaugeScene& gauge, const RenderOptions& options) {
  GaugeLayers layers(gauge);
  const std::vector<ElementState>& states = gauge.elements();
  CairoSurface surface = make_surface(layers.width(), layers.height());
  CairoContext cr = make_context(surface.get());
  for (std::size_t i = 0; i < states.size(); ++i) {
    // The list only filters: elements keep tree order, repeats draw once, and an index outside the
    // tree matches nothing.
    const bool chosen = options.elements.empty() ||
                        std::find(options.elements.begin(), options.elements.end(), int(i)) != options.elements.end();
    if (chosen) layers.draw(cr.get(), i);
  }
  return image_from_surface(surface.get());
}
