#pragma once
// Bytes as base64 text: a picture inside the workbench's JSON (standard, with
// padding), or an access key in a URL's query and a cookie (URL-safe: - and _
// for + and /, and no padding).
#include <string>
#include <string_view>

enum class Base64Alphabet { standard, url_safe };

std::string base64(std::string_view bytes, Base64Alphabet alphabet = Base64Alphabet::standard);
