#include "host/draw/panel_painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

std::size_t surface_bytes(cairo_surface_t* surface) {
  return std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(cairo_image_surface_get_height(surface));
}

void check(cairo_t* cr) {
  if (const cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot draw the panel: ") + cairo_status_to_string(status));
}

}  // namespace

PanelPainter::PanelPainter(const Panel& panel) : panel_(panel) {
  const PanelLayout& layout = panel.layout();
  surface_ = make_surface(layout.width, layout.height);
  cr_ = make_context(surface_.get());
  picture_ = RgbaImage(layout.width, layout.height);
  for (const Panel::Gauge& gauge : panel.gauges()) {
    Placed placed;
    placed.painter = std::make_unique<GaugePainter>(*gauge.host);
    placed.at = {gauge.layout.x, gauge.layout.y, gauge.layout.width, gauge.layout.height};
    if (gauge.layout.width != gauge.own_width || gauge.layout.height != gauge.own_height) {
      placed.scaled = make_surface(gauge.layout.width, gauge.layout.height);
      // Filtered, a source pixel reaches a pixel beyond the ones it lands on, or
      // as many as one source pixel spans when enlarged.
      const double scale = std::max(double(gauge.layout.width) / gauge.own_width, double(gauge.layout.height) / gauge.own_height);
      placed.reach = int(std::ceil(std::max(scale, 1.0))) + 1;
    }
    gauges_.push_back(std::move(placed));
  }
}

cairo_surface_t* PanelPainter::layer(const Placed& gauge) const {
  return gauge.scaled ? gauge.scaled.get() : gauge.painter->surface();
}

std::vector<PixelBox> PanelPainter::paint() {
  const PixelBox whole{0, 0, picture_.width, picture_.height};
  std::vector<PixelBox> boxes;
  for (Placed& gauge : gauges_) {
    std::vector<PixelBox> changed = gauge.painter->paint();
    if (changed.empty()) continue;
    if (gauge.scaled) {
      // The changed boxes in panel-size pixels, grown by the filter's reach.
      cairo_surface_t* own = gauge.painter->surface();
      const double sx = double(gauge.at.width) / cairo_image_surface_get_width(own);
      const double sy = double(gauge.at.height) / cairo_image_surface_get_height(own);
      const PixelBox all{0, 0, gauge.at.width, gauge.at.height};
      for (PixelBox& box : changed)
        box = intersection(all, box_around(box.x * sx - gauge.reach, box.y * sy - gauge.reach,
                                           (box.x + box.width) * sx + gauge.reach, (box.y + box.height) * sy + gauge.reach));
      merge_overlapping(changed);
      rescale(gauge, changed);
    }
    for (const PixelBox& box : changed)
      boxes.push_back(intersection(whole, {box.x + gauge.at.x, box.y + gauge.at.y, box.width, box.height}));
  }
  if (!painted_) boxes.assign(1, whole);
  merge_overlapping(boxes);
  if (boxes.empty()) return boxes;
  painted_ = false;  // until the boxes are drawn: a frame that throws leaves the next one whole
  compose(boxes);
  painted_ = true;
  return boxes;
}

// The gauge's picture scaled to its panel size again in the boxes (panel-size
// pixels), as render_panel scales it: filtered, edges padded.
void PanelPainter::rescale(Placed& gauge, const std::vector<PixelBox>& boxes) {
  const CairoContext cr = make_context(gauge.scaled.get());
  clip_to_boxes(cr.get(), boxes, gauge.at.width, gauge.at.height);
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_surface_t* own = gauge.painter->surface();
  cairo_scale(cr.get(), double(gauge.at.width) / cairo_image_surface_get_width(own),
              double(gauge.at.height) / cairo_image_surface_get_height(own));
  cairo_set_source_surface(cr.get(), gauge.painter->surface(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
  cairo_paint(cr.get());
  check(cr.get());
}

// The panel's colour, then every gauge that reaches the boxes, in panel order.
void PanelPainter::compose(const std::vector<PixelBox>& boxes) {
  const std::uint32_t colour = panel_.layout().background;
  cairo_t* cr = cr_.get();
  cairo_save(cr);
  for (const PixelBox& box : boxes) cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, double(colour >> 16 & 0xFF) / 255.0, double(colour >> 8 & 0xFF) / 255.0,
                       double(colour & 0xFF) / 255.0);
  cairo_paint(cr);
  for (const Placed& gauge : gauges_) {
    if (std::none_of(boxes.begin(), boxes.end(), [&](const PixelBox& box) { return overlap(box, gauge.at); })) continue;
    cairo_set_source_surface(cr, layer(gauge), gauge.at.x, gauge.at.y);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    const cairo_status_t status = cairo_status(cr);
    cr_ = make_context(surface_.get());  // an error sticks to a context
    throw std::runtime_error(std::string("cannot draw the panel: ") + cairo_status_to_string(status));
  }
  for (const PixelBox& box : boxes) copy_into_image(surface_.get(), box, picture_);
}

std::size_t PanelPainter::kept_bytes() const {
  std::size_t bytes = surface_bytes(surface_.get()) + picture_.pixels.size() * sizeof(std::uint32_t);
  for (const Placed& gauge : gauges_) {
    bytes += gauge.painter->kept_bytes();
    if (gauge.scaled) bytes += surface_bytes(gauge.scaled.get());
  }
  return bytes;
}
