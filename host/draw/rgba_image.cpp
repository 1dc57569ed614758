/*
 * Carries pictures to and from PNG files; reading goes through a cairo surface, and every picture
 * read leaves by way of an ARGB32 one.
 */
#include "host/draw/rgba_image.h"

#include <stdexcept>

#include "host/draw/cairo_handles.h"
#include "host/draw/image_encoding.h"
#include "host/inspect/replacement_file.h"

void write_png(const RgbaImage& image, const std::string& path) {
  // Encoded before the replacement file is opened, so a picture that cannot be encoded throws
  // without touching the path.
  const std::string png = encode_png(image);
  ReplacementFile file(path);
  file.write(png);
  file.commit();
}

RgbaImage read_png(const std::string& path) {
  // On failure cairo hands back a surface in an error state, not null, so the status has to be
  // asked before anything else.
  CairoSurface surface(cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read " + path);
  // A PNG without alpha comes back as RGB24; draw it onto ARGB32 to read it alike.
  if (cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32) {
    CairoSurface argb = make_surface(cairo_image_surface_get_width(surface.get()),
                                     cairo_image_surface_get_height(surface.get()));
    CairoContext cr = make_context(argb.get());
    cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
    cairo_paint(cr.get());
    return image_from_surface(argb.get());
  }
  return image_from_surface(surface.get());
}
