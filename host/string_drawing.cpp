/*
 * Draws one line of text into a string element's box with cairo, imitating the way Windows lays
 * text out. The font size starts at the box height and shrinks until the widest expected text
 * fits; only then are the font's extents measured to place the line. Everything is clipped to the
 * box, and the cairo state is restored afterwards.
 */
#include "host/string_drawing.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace {

constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kLiberationSansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr std::uint32_t kBoldWeight = 600;

// Font faces live as long as the program: cairo keeps its glyph caches on them.
cairo_font_face_t* file_face(const char* path) {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("cannot start FreeType");
    return lib;
  }();
  static std::map<std::string, cairo_font_face_t*> faces;
  // A reference into the map, so the assignment below fills the cache. When loading throws, the
  // entry stays null and the next call tries again.
  cairo_font_face_t*& face = faces[path];
  if (face == nullptr) {
    FT_Face ft = nullptr;
    if (FT_New_Face(library, path, 0, &ft) != 0) throw std::runtime_error(std::string("cannot load font ") + path);
    face = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_DEFAULT);
  }
  return face;
}

// The field may fill its whole array with no terminating null, so the length is bounded by the
// array.
std::string typeface_name(const StringElement& element) {
  return std::string(element.typeface, strnlen(element.typeface, sizeof element.typeface));
}

void use_typeface(cairo_t* cr, const StringElement& element) {
  const bool bold = element.typeface_weight >= kBoldWeight;
  const std::string name = typeface_name(element);
  // Liberation Sans has the same character widths as Arial, so the layout keeps its measures.
  if (name == "Arial") {
    cairo_set_font_face(cr, file_face(bold ? kLiberationSansBold : kLiberationSans));
  } else {
    cairo_select_font_face(cr, name.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

void set_windows_colour(cairo_t* cr, std::uint32_t colour) {
  // Red is in the lowest byte, as in a Windows COLORREF: 0x0000FF is pure red and 0xFF0000 pure
  // blue.
  cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, (colour >> 8 & 0xFF) / 255.0, (colour >> 16 & 0xFF) / 255.0);
}

double advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

}  // namespace

void draw_string_element(cairo_t* cr, const StringElement& element, const std::string& text) {
  const double x = element.base.placement.x, y = element.base.placement.y;
  const double width = element.box_width, height = element.box_height;
  if (width <= 0 || height <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  // Black paper is not painted: what lies beneath shows through.
  if ((element.paper_colour & 0xFFFFFF) != 0) {
    set_windows_colour(cr, element.paper_colour);
    cairo_paint(cr);
  }
  use_typeface(cr, element);
  cairo_set_font_size(cr, height);
  // Measured at full height, against as many zeros as the element has characters, so the size
  // stays steady while shorter values change. With height 20, width 50 and widest 80, the size is
  // 20 * 50 / 80 = 12.5, floored to 12.
  const double widest = std::max(advance(cr, std::string(element.character_count, '0')), advance(cr, text));
  // Whole pixel sizes, hinted, keep small digits crisp.
  const double size = std::floor(widest > width ? height * width / widest : height);
  cairo_set_font_size(cr, size);

  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double text_width = advance(cr, text);
  double left = x;
  if (element.layout_flags & kTextCentre) left = x + (width - text_width) / 2;
  else if (element.layout_flags & kTextRight) left = x + width - text_width;
  // Like Windows, the line's cell (ascent and descent) is what is centred.
  double baseline = y + font.ascent;
  // With height 20, ascent 11 and descent 3, the baseline is 3 + 11 = 14 below the top.
  if (element.layout_flags & kTextVerticalCentre) baseline = y + (height - font.ascent - font.descent) / 2 + font.ascent;
  else if (element.layout_flags & kTextBottom) baseline = y + height - font.descent;

  set_windows_colour(cr, element.ink_colour);
  cairo_move_to(cr, std::round(left), std::round(baseline));
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}
