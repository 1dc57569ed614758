#pragma once
// The media types the server sends, by file extension and by picture format:
// one table, for the page's files, the pictures and the boxes inside the JSON.
#include <string_view>

#include "host/draw/image_encoding.h"

inline constexpr std::string_view kJsonType = "application/json";

// ".html" -> "text/html; charset=utf-8"; an extension the table lacks is "application/octet-stream".
std::string_view media_type_of_extension(std::string_view extension);
std::string_view media_type_of(PictureFormat format);
