/*
 * Fits one line of text into a string element's box. The order matters: the clip and paper come
 * first, then the text is measured at the box's full height, the size is reduced if it is too
 * wide, and the font is measured again at that size to place the line. All changes to cr lie
 * between a save and a restore, so the caller's font, clip and colour survive.
 */
#include "host/draw/string_drawing.h"

#include <algorithm>
#include <cmath>

#include "host/draw/font_faces.h"
#include "host/inspect/record_limits.h"

namespace {

constexpr std::uint32_t kBoldWeight = 600;

// "Arial", the only face the gauges name, is drawn in Liberation Sans; so is any
// other name, the host having no other face.
void use_typeface(cairo_t* cr, std::uint32_t weight) {
  cairo_set_font_face(cr, liberation_sans(weight >= kBoldWeight));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// Red sits in the lowest byte, so 0x0000FF is pure red; the top byte is ignored.
void set_windows_colour(cairo_t* cr, std::uint32_t colour) {
  cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, (colour >> 8 & 0xFF) / 255.0, (colour >> 16 & 0xFF) / 255.0);
}

// The pen's advance, not the extent of the ink, so blanks at the ends of the text count too.
double advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

}  // namespace

void draw_string_element(cairo_t* cr, const RecordView& element, const std::string& text) {
  const auto& l = kStringLayout;
  const PixelPoint placement = bounded(element.point(kElementBaseLayout.placement));
  const double x = placement.x, y = placement.y;
  const double width = element.signed_word(l.box_width), height = element.signed_word(l.box_height);
  const std::uint32_t paper = element.word(l.paper_colour), flags = element.word(l.layout_flags);
  // Returns before cairo_save, which keeps saves and restores paired, and keeps a size of zero
  // from reaching the font.
  if (width <= 0 || height <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  if ((paper & 0xFFFFFF) != 0) {
    set_windows_colour(cr, paper);
    cairo_paint(cr);
  }
  use_typeface(cr, element.word(l.typeface_weight));
  cairo_set_font_size(cr, height);
  // Both widths are taken at a font size equal to the box height. The row of zeros keeps the size
  // steady as the value changes; the text itself counts only when it is wider than that.
  const double widest = std::max(advance(cr, std::string(element.word(l.character_count), '0')), advance(cr, text));
  // Whole pixel sizes, hinted, keep small digits crisp.
  const double size = std::floor(widest > width ? height * width / widest : height);
  // A box 40 wide and 20 high whose widest text measures 50 gets 20 * 40 / 50 = 16.
  cairo_set_font_size(cr, size);

  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  // Measured afresh, because hinted advances do not shrink in exact proportion to the size.
  const double text_width = advance(cr, text);
  double left = x;
  // Centring wins when both flags are set; with neither, the text starts at the left edge.
  if (flags & kTextCentre) left = x + (width - text_width) / 2;
  else if (flags & kTextRight) left = x + width - text_width;
  // Like Windows, the line's cell (ascent and descent) is what is centred.
  double baseline = y + font.ascent;
  // With height 20, ascent 14 and descent 4 the cell starts 1 below the top and the baseline lies
  // at y + 15. With no vertical flag the cell hangs from the top edge.
  if (flags & kTextVerticalCentre) baseline = y + (height - font.ascent - font.descent) / 2 + font.ascent;
  else if (flags & kTextBottom) baseline = y + height - font.descent;

  set_windows_colour(cr, element.word(l.ink_colour));
  cairo_move_to(cr, std::round(left), std::round(baseline));
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}
