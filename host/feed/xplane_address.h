#pragma once
// Where X-Plane is: "xplane:HOST[:PORT]" for its UDP interface (port 49000 by
// default), "xplane-web:HOST[:PORT]" for X-Plane 12's web API (8086). HOST is a
// name, an IPv4 address, or an IPv6 address in brackets ([::1]).
#include <string>
#include <string_view>

inline constexpr int kXPlaneUdpPort = 49000;
inline constexpr int kXPlaneWebPort = 8086;

struct XPlaneAddress {
  std::string host;  // without brackets
  int port = 0;
  std::string text() const;  // "HOST:PORT", an IPv6 address in brackets
};

// Reads the text after `kind` ("xplane:" or "xplane-web:"); throws FeedError
// naming the whole text for a host that is missing or holds other characters
// than a name's or an address's, and a port that is not 1 to 65535.
XPlaneAddress parse_xplane_address(const std::string& text, std::string_view kind, int default_port);
