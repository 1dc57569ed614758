/*
 * Finds a media type by scanning one constant table, keyed either by file extension or by picture
 * format, with a generic binary type when no row matches.
 */
#include "host/serve/media_types.h"

#include <optional>

namespace {

struct MediaType {
  std::string_view extension;
  std::string_view type;
  // An empty optional never equals a format, so the picture lookup passes over these rows.
  std::optional<PictureFormat> picture;
};

constexpr MediaType kMediaTypes[] = {
    {".html", "text/html; charset=utf-8", std::nullopt},
    {".js", "text/javascript; charset=utf-8", std::nullopt},
    {".mjs", "text/javascript; charset=utf-8", std::nullopt},
    {".css", "text/css; charset=utf-8", std::nullopt},
    {".json", kJsonType, std::nullopt},
    {".png", "image/png", PictureFormat::Png},
    {".webp", "image/webp", PictureFormat::WebP},
    {".svg", "image/svg+xml", std::nullopt},
};

}  // namespace

// The match is exact, dot and case included: ".PNG" or "png" gets the fallback.
std::string_view media_type_of_extension(std::string_view extension) {
  for (const MediaType& m : kMediaTypes)
    if (m.extension == extension) return m.type;
  return "application/octet-stream";
}

std::string_view media_type_of(PictureFormat format) {
  for (const MediaType& m : kMediaTypes)
    if (m.picture == format) return m.type;
  return "application/octet-stream";
}
