/*
 * Puts a typeface on a cairo context from a fixed font file. A request goes through a table of
 * loaded faces, so a file is opened just once for each pairing of typeface and hinting, and the
 * faces stay in the table until the program ends. Loading throws when FreeType or the file fails,
 * before the context is touched.
 */
#include "tools/gauge_art/fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

struct FaceFiles {
  const char* dejavu;
  const char* liberation;  // used only when DejaVu is missing
};

// Indexed by Typeface, so the rows must keep the order of that enum. The condensed rows fall back
// to Liberation faces of normal width, so text comes out wider there.
constexpr std::array<FaceFiles, 4> kFaceFiles = {{
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
     "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
     "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
     "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
     "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
}};

cairo_font_face_t* load_face(const FaceFiles& files, Hinting hinting) {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("cannot start FreeType");
    return lib;
  }();
  const char* path = std::filesystem::exists(files.dejavu) ? files.dejavu : files.liberation;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) != 0) throw std::runtime_error(std::string("cannot load font ") + path);
  // The face lives as long as the program: cairo keeps glyph caches on it.
  return cairo_ft_font_face_create_for_ft_face(face, hinting == Hinting::none ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT);
}

// The table needs a slot per hinting because the load flags are fixed into the cairo face:
// sans_bold is [1][0] unhinted and [1][1] hinted.
cairo_font_face_t* face_of(Typeface typeface, Hinting hinting) {
  static std::array<std::array<cairo_font_face_t*, 2>, 4> faces{};
  cairo_font_face_t*& face = faces[std::size_t(typeface)][std::size_t(hinting)];
  if (face == nullptr) face = load_face(kFaceFiles[std::size_t(typeface)], hinting);
  return face;
}

}  // namespace

void use_typeface(cairo_t* cr, Typeface typeface, double pixel_size, Hinting hinting) {
  cairo_set_font_face(cr, face_of(typeface, hinting));
  cairo_set_font_size(cr, pixel_size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, hinting == Hinting::none ? CAIRO_HINT_STYLE_NONE : CAIRO_HINT_STYLE_FULL);
  // Metrics stay unrounded even when the outlines are hinted.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}
