/*
 * Splits a request target into decoded parts, hides a link's key for logs and takes a panel's
 * number off a path. The query is split before it is decoded, so an escaped separator such as %26
 * stays inside its key or value.
 */
#include "host/serve/request_target.h"

#include "host/access/percent_decoded.h"

std::optional<RequestTarget> read_request_target(std::string_view target) {
  if (target.empty() || target.front() != '/') return std::nullopt;
  const std::size_t mark = target.find('?');
  RequestTarget out;
  std::optional<std::string> path = percent_decoded(target.substr(0, mark), false);
  if (!path) return std::nullopt;
  out.path = std::move(*path);
  if (mark == std::string_view::npos) return out;
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('&');
    const std::string_view pair = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    std::optional<std::string> key = percent_decoded(pair.substr(0, equals), true);
    // A pair without '=' is kept as a key with an empty value.
    std::optional<std::string> value =
        percent_decoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    if (!key || !value) return std::nullopt;
    out.query.emplace(std::move(*key), std::move(*value));
  }
  return out;
}

std::string target_without_key_value(std::string_view target) {
  const std::size_t mark = target.find('?');
  if (mark == std::string_view::npos) return std::string(target);
  std::string out(target.substr(0, mark + 1));
  std::string_view rest = target.substr(mark + 1);
  for (;;) {
    const std::size_t end = rest.find('&');
    const std::string_view pair = rest.substr(0, end);
    const std::size_t equals = pair.find('=');
    // The name is compared decoded but written as it came: "/?k%65y=abc&x=1" becomes
    // "/?k%65y=(hidden)&x=1".
    if (equals != std::string_view::npos && percent_decoded(pair.substr(0, equals), true) == "key")
      out.append(pair.substr(0, equals + 1)).append("(hidden)");
    else
      out.append(pair);
    if (end == std::string_view::npos) return out;
    out.push_back('&');
    rest = rest.substr(end + 1);
  }
}

std::optional<PanelTarget> panel_target(const std::string& path, std::size_t panels) {
  std::size_t end = 1;
  while (end < path.size() && path[end] >= '0' && path[end] <= '9') ++end;
  // With three panels, "/2/api/panel" gives index 1 and "/api/panel". Digits without a slash after
  // them, as in "/2", are no panel number, and the whole path goes to the first panel.
  if (end == 1 || end >= path.size() || path[end] != '/') return PanelTarget{0, path};
  const std::string number = path.substr(1, end - 1);
  // Longer than any count of panels could be: none of them.
  if (number.size() > 9) return std::nullopt;
  const std::size_t panel = std::stoul(number);
  // Numbers count from 1, so "/0/" is refused here, before the subtraction could wrap.
  if (panel < 1 || panel > panels) return std::nullopt;
  return PanelTarget{panel - 1, path.substr(end)};
}
