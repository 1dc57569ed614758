#pragma once
// The JSON the host's tools and the workbench write: fields keep the order they
// are added in, as the records keep theirs.
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// The value as text, one line (or indented by `indent` spaces a level), with
// text that is no UTF-8 replaced rather than refused.
inline std::string json_text(const Json& value, int indent = -1) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}
