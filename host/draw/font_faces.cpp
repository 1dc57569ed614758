/*
 * Loads two font files through FreeType and hands them out as cairo faces kept in function
 * statics. Callers borrow the pointer and must not destroy it.
 */
#include "host/draw/font_faces.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>
#include <string>

namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

// Faces live as long as the program: cairo keeps its glyph caches on them.
cairo_font_face_t* load(const char* path) {
  // One library serves both faces; if starting it throws, the static stays unset and the next call
  // tries again.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("cannot start FreeType");
    return lib;
  }();
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) != 0) throw std::runtime_error(std::string("cannot load font ") + path);
  return cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_DEFAULT);
}

}  // namespace

cairo_font_face_t* liberation_sans(bool bold) {
  // Both files load on the first call, so a missing bold file fails a regular request too.
  static cairo_font_face_t* const regular = load(kRegular);
  static cairo_font_face_t* const bold_face = load(kBold);
  return bold ? bold_face : regular;
}
