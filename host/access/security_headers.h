#pragma once
// The header fields every answer of the server carries, as one table: the
// browser is not to guess types (nosniff), the pages may load only this
// server's scripts, styles and pictures, the pictures pushed as data: URLs,
// and connect only to this server (fetch and the push's WebSocket), in no
// other site's frame; no address is sent on to another site (no-referrer); and
// nothing is cached: the API's answers change every round, and the pages are
// worked on while they are served.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/access/host_name.h"

struct HeaderField {
  std::string_view name;
  std::string value;
};

// The policy the pages of web/ keep to, for a request of the accepted Host
// (nullopt: none accepted, as for a refusal before the host check). 'self'
// covers the push's ws: in current browsers; the Host is named as well for the
// older ones (not an IPv6 address, which a policy cannot name).
std::string content_security_policy(const std::optional<HostName>& host);

std::vector<HeaderField> security_headers(const std::optional<HostName>& host);
