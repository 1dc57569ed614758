/*
 * Lays gauge pictures out in a row of columns with a label under each. A first pass measures the
 * labels to fix the column widths, from which the sheet's size follows; a second pass draws,
 * stepping x by the same widths. Both passes set the same label font, so a label takes the room
 * measured for it.
 */
#include "host/draw/panel_sheet.h"

#include <algorithm>
#include <cmath>

#include "host/draw/cairo_handles.h"
#include "host/draw/font_faces.h"

namespace {

constexpr int kMargin = 16;
constexpr int kLabelHeight = 24;
constexpr double kLabelSize = 13;

void use_label_font(cairo_t* cr) {
  cairo_set_font_face(cr, liberation_sans(false));
  cairo_set_font_size(cr, kLabelSize);
}

double label_width(cairo_t* cr, const std::string& label) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, label.c_str(), &extents);
  return extents.x_advance;
}

}  // namespace

RgbaImage panel_sheet(const std::vector<PanelGauge>& gauges) {
  // Each gauge gets a column as wide as its picture or its label, whichever is wider.
  std::vector<int> columns;
  {
    // Text can only be measured on a context, and the sheet's own cannot exist before its width is
    // known, so a one-pixel surface stands in.
    CairoSurface scratch = make_surface(1, 1);
    CairoContext measure = make_context(scratch.get());
    use_label_font(measure.get());
    for (const PanelGauge& g : gauges)
      columns.push_back(std::max(g.image.width, int(std::ceil(label_width(measure.get(), g.label)))));
  }
  // Starts with the left margin; each column then brings the margin on its right. Columns of 100
  // and 60 make 16 + 116 + 76 = 208.
  int width = kMargin, tallest = 0;
  for (std::size_t i = 0; i < gauges.size(); ++i) {
    width += columns[i] + kMargin;
    tallest = std::max(tallest, gauges[i].image.height);
  }
  const int height = kMargin + tallest + kLabelHeight + kMargin;
  CairoSurface surface = make_surface(width, height);
  CairoContext context = make_context(surface.get());
  cairo_t* cr = context.get();
  cairo_set_source_rgb(cr, 0.16, 0.18, 0.19);  // panel grey
  cairo_paint(cr);
  use_label_font(cr);
  int x = kMargin;
  for (std::size_t i = 0; i < gauges.size(); ++i) {
    const PanelGauge& g = gauges[i];
    CairoSurface picture = surface_from_image(g.image);
    // Integer division keeps the picture on whole pixels, so it is copied without being resampled.
    cairo_set_source_surface(cr, picture.get(), x + (columns[i] - g.image.width) / 2, kMargin);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.85, 0.87, 0.88);
    cairo_move_to(cr, std::round(x + (columns[i] - label_width(cr, g.label)) / 2), kMargin + tallest + kLabelHeight - 7);
    cairo_show_text(cr, g.label.c_str());
    x += columns[i] + kMargin;
  }
  return image_from_surface(surface.get());
}
