/*
 * Decides from a request's browser headers whether another site's page sent it. needs_own_origin()
 * picks out upgrades and requests that may change state; origin_refusal() parses Origin and
 * compares it with the accepted host, then with the allowed ones; fetch_site_refusal() judges by
 * Sec-Fetch-Site instead. Both refusals return nullopt for a pass and a message otherwise.
 */
#include "host/access/origin_check.h"

#include <boost/beast/core/string.hpp>

#include <cctype>

namespace {

// The scheme of an origin this server may have, lower case; nullopt for another.
std::optional<std::string> web_scheme(std::string_view text) {
  for (const std::string_view scheme : {"http", "https"})
    if (boost::beast::iequals(text, scheme)) return std::string(scheme);
  return std::nullopt;
}

std::uint16_t default_port(const std::string& scheme) { return scheme == "https" ? 443 : 80; }

std::string shown(std::string_view origin) {
  std::string out;
  // The origin is the sender's text, so it is cut short and its unprintable characters become '?'
  // before it goes into a message.
  for (const char c : origin.substr(0, kHostTextLimit)) out.push_back(std::isprint(static_cast<unsigned char>(c)) ? c : '?');
  return out;
}

}  // namespace

bool needs_own_origin(std::string_view method, bool upgrade) {
  return upgrade || !(method == "GET" || method == "HEAD" || method == "OPTIONS");
}

std::optional<WebOrigin> read_origin(std::string_view text) {
  const std::size_t separator = text.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  std::optional<std::string> scheme = web_scheme(text.substr(0, separator));
  if (!scheme) return std::nullopt;
  WebOrigin origin{std::move(*scheme), {}};
  std::string_view authority = text.substr(separator + 3);
  // An origin is no more than scheme, host and port; a browser sends nothing after them.
  if (authority.find_first_of("/?#@") != std::string_view::npos) return std::nullopt;
  std::optional<HostName> host = read_host_name(authority);
  if (!host) return std::nullopt;
  if (!host->port) host->port = default_port(origin.scheme);
  origin.host = std::move(*host);
  return origin;
}

std::optional<std::string> origin_refusal(std::optional<std::string_view> origin, const HostName& accepted_host,
                                          std::span<const HostName> allowed_hosts) {
  if (!origin) return std::nullopt;
  const std::optional<WebOrigin> read = read_origin(*origin);
  if (!read)
    return "a request from a page of origin \"" + shown(*origin) + "\" cannot change this server or open its push";
  const HostName& from = read->host;
  if (read->scheme == "http" && from.same_host(accepted_host) && from.port == accepted_host.port.value_or(80))
    return std::nullopt;
  for (const HostName& allowed : allowed_hosts)
    if (from.same_host(allowed) && (!allowed.port || allowed.port == from.port)) return std::nullopt;
  return "a page of another site (" + read->scheme + "://" + from.text() +
         ") cannot change this server or open its push; its own pages are at http://" + accepted_host.text() +
         " (behind a reverse proxy, start the server with --allow-host and the proxy's name)";
}

std::optional<std::string> fetch_site_refusal(std::optional<std::string_view> site,
                                              std::optional<std::string_view> mode) {
  if (!site) return std::nullopt;
  // Other values, such as "same-origin" and "none", pass.
  if (!boost::beast::iequals(*site, "cross-site") && !boost::beast::iequals(*site, "same-site")) return std::nullopt;
  // Without a mode the request is not known to open a page, so it is refused.
  if (mode && boost::beast::iequals(*mode, "navigate")) return std::nullopt;
  return "a page of another site cannot use this server; open its pages from their link";
}
