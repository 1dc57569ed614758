#include "host/draw/panel_painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "host/draw/panel_scale.h"
#include "host/draw/scaled_boxes.h"

namespace {

std::size_t surface_bytes(cairo_surface_t* surface) {
  return std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(cairo_image_surface_get_height(surface));
}

// A premultiplied pixel over another, rounded as pixman rounds it.
std::uint32_t over(std::uint32_t source, std::uint32_t below) {
  const std::uint32_t alpha = source >> 24;
  if (alpha == 0xFF) return source;
  if (alpha == 0) return below;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t t = (below >> shift & 0xFF) * (0xFF - alpha) + 0x80;
    t = ((t >> 8) + t) >> 8;
    out |= std::min<std::uint32_t>(0xFF, t + (source >> shift & 0xFF)) << shift;
  }
  return out;
}

// A gauge whose module faulted is veiled and crossed out in red, as a flag over a
// failed instrument: a border kMarkWidth panel pixels wide and both diagonals.
constexpr std::uint32_t kMarkColour = 0xFFE03030;
constexpr std::uint32_t kMarkVeil = 0x90000000;  // black, premultiplied, over what the gauge last showed
constexpr double kMarkWidth = 3.0;

std::uint32_t fault_mark(const PixelBox& gauge, double line, int x, int y, std::uint32_t below) {
  const double w = gauge.width, h = gauge.height;
  const double lx = x - gauge.x + 0.5, ly = y - gauge.y + 0.5;
  const bool border = lx < line || ly < line || lx > w - line || ly > h - line;
  // Distances from the pixel's centre to the two diagonals.
  const double length = std::hypot(w, h);
  const bool cross = std::abs(lx * h - ly * w) / length < line / 2 || std::abs((w - lx) * h - ly * w) / length < line / 2;
  return border || cross ? kMarkColour : over(kMarkVeil, below);
}

void check(cairo_t* cr) {
  if (const cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot draw the panel: ") + cairo_status_to_string(status));
}

}  // namespace

PanelPainter::PanelPainter(const PanelScene& panel, double scale) : panel_(panel), mark_width_(kMarkWidth * scale) {
  const PanelLayout& layout = panel.layout();
  check_panel_scale(layout, scale);
  const int width = scaled_length(layout.width, scale), height = scaled_length(layout.height, scale);
  surface_ = make_surface(width, height);
  picture_ = RgbaImage(width, height);
  for (std::size_t i = 0; i < panel.gauge_count(); ++i) {
    const PanelScene::Placed gauge = panel.gauge(i);
    Placed placed;
    placed.index = i;
    placed.at = scaled_placement(gauge.layout, scale);
    const bool own_size = placed.at.width == gauge.own_width && placed.at.height == gauge.own_height;
    if (is_empty(placed.at)) {
      placed.at = {};
    } else if (own_size) {
      placed.painter = std::make_unique<GaugePainter>(gauge.scene);
    } else if (scale != 1.0) {
      // Drawn at its size on the picture, not scaled from its own.
      placed.painter = std::make_unique<GaugePainter>(gauge.scene, placed.at.width, placed.at.height);
    } else {
      placed.painter = std::make_unique<GaugePainter>(gauge.scene);
      placed.scaled = make_surface(placed.at.width, placed.at.height);
      placed.reach_x = filter_reach(double(placed.at.width) / gauge.own_width);
      placed.reach_y = filter_reach(double(placed.at.height) / gauge.own_height);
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
    if (!gauge.painter) continue;
    std::vector<PixelBox> changed = gauge.painter->paint();
    if (const bool faulted = panel_.gauge(gauge.index).faulted; gauge.marked != faulted) {
      gauge.marked = faulted;
      boxes.push_back(intersection(whole, gauge.at));
    }
    if (changed.empty()) continue;
    if (gauge.scaled) {
      // The changed boxes in panel-size pixels, grown by the filter's reach.
      cairo_surface_t* own = gauge.painter->surface();
      const double sx = double(gauge.at.width) / cairo_image_surface_get_width(own);
      const double sy = double(gauge.at.height) / cairo_image_surface_get_height(own);
      const PixelBox all{0, 0, gauge.at.width, gauge.at.height};
      for (PixelBox& box : changed) box = intersection(all, scaled_box(box, sx, sy, gauge.reach_x, gauge.reach_y));
      merge_overlapping(changed);
      rescale(gauge, changed);
    }
    for (const PixelBox& box : changed)
      boxes.push_back(intersection(whole, {box.x + gauge.at.x, box.y + gauge.at.y, box.width, box.height}));
  }
  if (!painted_) boxes.assign(1, whole);
  merge_overlapping(boxes);
  if (boxes.empty()) return boxes;
  painted_ = false;  // until the boxes are drawn: a paint that throws leaves the next one whole
  compose(boxes);
  painted_ = true;
  return boxes;
}

// The gauge's picture scaled to its panel size again in the boxes (panel-size
// pixels), as render_panel scales it: filtered, edges padded.
void PanelPainter::rescale(Placed& gauge, const std::vector<PixelBox>& boxes) {
  const CairoContext cr = make_context(gauge.scaled.get());
  clip_to_boxes(cr.get(), boxes, gauge.at.width, gauge.at.height);
  cairo_surface_t* own = gauge.painter->surface();
  paint_scaled(cr.get(), own, double(gauge.at.width) / cairo_image_surface_get_width(own),
               double(gauge.at.height) / cairo_image_surface_get_height(own));
  check(cr.get());
}

// The panel's colour, then every gauge that reaches the boxes, in panel order.
// Whole pixels on whole pixels: no filter, so plain loops do what cairo would.
void PanelPainter::compose(const std::vector<PixelBox>& boxes) {
  const std::uint32_t colour = 0xFF000000 | panel_.layout().background;
  cairo_surface_t* target = surface_.get();
  cairo_surface_flush(target);
  for (const Placed& gauge : gauges_)
    if (gauge.painter) cairo_surface_flush(layer(gauge));
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  for (const PixelBox& box : boxes) {
    for (int y = box.y; y < box.y + box.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
      std::fill(row + box.x, row + box.x + box.width, colour);
    }
    for (const Placed& gauge : gauges_) {
      const PixelBox part = intersection(box, gauge.at);
      if (is_empty(part)) continue;
      cairo_surface_t* source = layer(gauge);
      const unsigned char* source_data = cairo_image_surface_get_data(source);
      const int source_stride = cairo_image_surface_get_stride(source);
      for (int y = part.y; y < part.y + part.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        const auto* from = reinterpret_cast<const std::uint32_t*>(source_data + std::ptrdiff_t(y - gauge.at.y) * source_stride) - gauge.at.x;
        for (int x = part.x; x < part.x + part.width; ++x) row[x] = over(from[x], row[x]);
        if (gauge.marked)
          for (int x = part.x; x < part.x + part.width; ++x) row[x] = fault_mark(gauge.at, mark_width_, x, y, row[x]);
      }
    }
    cairo_surface_mark_dirty_rectangle(target, box.x, box.y, box.width, box.height);
  }
  for (const PixelBox& box : boxes) copy_into_image(target, box, picture_);
}

std::size_t PanelPainter::kept_bytes() const {
  std::size_t bytes = surface_bytes(surface_.get()) + picture_.pixels.size() * sizeof(std::uint32_t);
  for (const Placed& gauge : gauges_) {
    if (gauge.painter) bytes += gauge.painter->kept_bytes();
    if (gauge.scaled) bytes += surface_bytes(gauge.scaled.get());
  }
  return bytes;
}
