/*
 * Refuses a request whose body is not declared as JSON, judging by method and head without looking
 * at the body.
 */
#include "host/access/body_type.h"

#include <boost/beast/core/string.hpp>

#include "host/access/trimmed.h"

bool is_json_content_type(std::string_view value) {
  // "Application/JSON;charset=utf-8" is cut at the ';' and compared without regard to case; with
  // no ';' the whole value is taken.
  return boost::beast::iequals(trimmed(value.substr(0, value.find(';'))), "application/json");
}

std::optional<std::string> body_type_refusal(std::string_view method, std::optional<std::string_view> content_type,
                                             bool has_body) {
  // A POST without a body still needs the type; a GET without one passes.
  if (!has_body && method != "POST" && method != "PUT" && method != "PATCH") return std::nullopt;
  if (content_type && is_json_content_type(*content_type)) return std::nullopt;
  return std::string("the request's body must be JSON, sent with Content-Type: application/json") +
         (content_type ? "" : " (it has no Content-Type)");
}
