/*
 * Splits the text after the feed's kind into a host and a port, and writes such a pair back as
 * text. A leading bracket decides which of two paths reads the host; both leave the port's digits
 * in one view, which is checked once at the end. Only the characters of a host are checked here,
 * not whether it forms a real address or can be found.
 */
#include "host/feed/xplane_address.h"

#include <algorithm>
#include <charconv>

#include "host/feed/feed.h"

namespace {

bool host_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
bool ipv6_character(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

}  // namespace

std::string XPlaneAddress::text() const {
  // A colon in the host marks it as IPv6, so "::1" with port 8086 gives "[::1]:8086", which parses
  // back to the same pair.
  return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

XPlaneAddress parse_xplane_address(const std::string& text, std::string_view kind, int default_port) {
  const std::string form = std::string(kind) + "HOST or " + std::string(kind) + "HOST:PORT";
  const auto fail = [&](const std::string& why) -> XPlaneAddress {
    throw FeedError("feed '" + text + "': " + why + " (" + form + ")");
  };
  // The text must already begin with the kind: its length is skipped without comparing.
  std::string_view rest = std::string_view(text).substr(kind.size());
  XPlaneAddress address;
  address.port = default_port;
  std::string_view port;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return fail("an IPv6 address without its closing ]");
    address.host = std::string(rest.substr(1, close - 1));
    if (address.host.empty() || !std::all_of(address.host.begin(), address.host.end(), ipv6_character))
      return fail("'" + address.host + "' is no IPv6 address");
    rest = rest.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return fail("'" + std::string(rest) + "' after the address");
    if (!rest.empty()) port = rest.substr(1);
    if (!rest.empty() && port.empty()) return fail("no port after ':'");
  } else {
    // Without brackets the first colon ends the host, so a bare "::1" is refused as having no
    // host.
    const std::size_t colon = rest.find(':');
    address.host = std::string(rest.substr(0, colon));
    if (address.host.empty()) return fail("no host");
    if (!std::all_of(address.host.begin(), address.host.end(), host_character))
      return fail("'" + address.host + "' is no host name or address");
    if (colon != std::string_view::npos) {
      port = rest.substr(colon + 1);
      if (port.empty()) return fail("no port after ':'");
    }
  }
  if (!port.empty()) {
    int number = -1;
    // The digits must be used up to the end: "80x" stops early and is refused, as is a number too
    // large for an int.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
      return fail("'" + std::string(port) + "' is no port (1 to 65535)");
    address.port = number;
  }
  return address;
}
