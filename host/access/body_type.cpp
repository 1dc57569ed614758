#include "host/access/body_type.h"

#include <cctype>

bool is_json_content_type(std::string_view value) {
  const std::string_view media = value.substr(0, value.find(';'));
  const std::size_t first = media.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const std::string_view type = media.substr(first, media.find_last_not_of(" \t") - first + 1);
  constexpr std::string_view kJson = "application/json";
  if (type.size() != kJson.size()) return false;
  for (std::size_t i = 0; i < type.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(type[i])) != kJson[i]) return false;
  return true;
}

std::optional<std::string> body_type_refusal(std::string_view method, std::optional<std::string_view> content_type,
                                             bool has_body) {
  if (!has_body && method != "POST" && method != "PUT" && method != "PATCH") return std::nullopt;
  if (content_type && is_json_content_type(*content_type)) return std::nullopt;
  return std::string("the request's body must be JSON, sent with Content-Type: application/json") +
         (content_type ? "" : " (it has no Content-Type)");
}
