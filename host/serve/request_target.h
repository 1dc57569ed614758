#pragma once
// A request's target ("/api/hover?x=1&y=2") read into its decoded path and query.
#include <cstddef>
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

// The target as it came, but with the value of each query key that decodes to
// "key" written "(hidden)": what a log may show of a link without its key.
std::string target_without_key_value(std::string_view target);

// A path under a panel's number, "/2/api/panel", read as the panel (counted
// from 0) and the path within it; a path without a number is the first
// panel's. Nullopt for a number that is no panel of the `panels` served.
struct PanelTarget {
  std::size_t panel = 0;
  std::string path;
};
std::optional<PanelTarget> panel_target(const std::string& path, std::size_t panels);
