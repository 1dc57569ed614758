#pragma once
// No request from another site's page: a browser says where a request comes
// from in `Origin` (on every request but a plain GET or HEAD, and on every
// WebSocket upgrade) and in `Sec-Fetch-Site`. A request that changes state, and
// every upgrade, must come from this server's own origin: the same host and
// port as the `Host` accepted, by http, or a host given with `--allow-host`
// (a reverse proxy in front, whose origin is often https and another port; an
// `--allow-host NAME:PORT` holds it to that port). A request without `Origin`
// (curl, scripts) passes; `Origin: null` (a sandboxed frame, a file, a
// redirect across sites) does not. Any other request a browser marks as from
// another site (`Sec-Fetch-Site` cross-site or same-site) is refused unless
// it opens a page (`Sec-Fetch-Mode: navigate`, a link followed), so that
// another site's page cannot even load the panel's pictures, or spend a
// visitor's tries at a key.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/access/host_name.h"

// Whether the request must come from this server's origin: any method but GET,
// HEAD and OPTIONS, and every WebSocket upgrade.
bool needs_own_origin(std::string_view method, bool upgrade);

// An Origin's scheme and host, its port always set (80 for http, 443 for
// https when not given); nullopt for "null" or text that is no origin.
struct WebOrigin {
  std::string scheme;  // lower case
  HostName host;
};
std::optional<WebOrigin> read_origin(std::string_view text);

// Nullopt when the Origin passes; else the 403's message.
std::optional<std::string> origin_refusal(std::optional<std::string_view> origin, const HostName& accepted_host,
                                          std::span<const HostName> allowed_hosts);

// Nullopt when Sec-Fetch-Site and Sec-Fetch-Mode pass (or are absent); else the 403's message.
std::optional<std::string> fetch_site_refusal(std::optional<std::string_view> site,
                                              std::optional<std::string_view> mode);
