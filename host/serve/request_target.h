#pragma once
// A request's target ("/api/hover?x=1&y=2") read into its decoded path and query.
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct RequestTarget {
  std::string path;
  std::multimap<std::string, std::string> query;
};

// Percent escapes are decoded, and '+' in the query is a space. Nullopt for a
// target that is not an absolute path, or whose escapes are broken or decode to
// a NUL.
std::optional<RequestTarget> read_request_target(std::string_view target);
