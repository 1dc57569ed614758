#pragma once
// Every check of who may do what, in the order the server makes them on a
// request's head, before its body is read or a push takes a place:
//   1. the Host names this server (400, 403: host_check.h);
//   2. the browser says it is no other site's page (403: origin_check.h);
//   3. a request that changes state, and every upgrade, is of this server's
//      origin (403: origin_check.h);
//   with keys on (off: every request holds the workbench role):
//   4. a key is presented (401: request_credentials.h);
//   5. its address is not waiting after failed tries (429, Retry-After: failed_tries.h);
//   6. the key is a role's (401, a failed try: key_store.h);
//   7. the role allows the route (403: access_role.h);
//   then:
//   8. a body is JSON by its Content-Type (415: body_type.h).
// A page opened from a link with a good key is answered with the landing page
// and the key's cookie (access_pages.h). No other site's request is counted as
// a failed try, so no page can spend a visitor's tries.
#include <boost/asio/ip/address.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/access/access_role.h"
#include "host/access/failed_tries.h"
#include "host/access/host_check.h"
#include "host/access/key_store.h"
#include "host/access/request_credentials.h"

// What the checks read of a request's head (access_request.h reads it from Beast's).
struct AccessRequest {
  std::string_view method;
  std::string_view target;  // as it came: "/1/display?key=K"
  std::optional<std::string_view> link_key;  // the decoded query's "key"
  std::optional<std::string_view> host, origin, fetch_site, fetch_mode, authorization, content_type;
  std::vector<std::string_view> cookies;
  bool upgrade = false;
  bool has_body = false;
  bool opens_page = false;  // a GET or HEAD of a page, not of the API nor an upgrade: what a link opens
};

struct AccessSettings {
  const HostCheck* hosts = nullptr;
  KeyStore* keys = nullptr;  // null: keys off (on loopback without --keys)
  FailedTries* tries = nullptr;
  std::string cookie_name;   // key_cookie_name(port)
};

struct AccessDecision {
  bool admitted = false;
  std::optional<HostName> host;     // as accepted, once the host check passed (for security_headers)
  AccessRole role = AccessRole::View;  // granted; workbench with keys off
  std::optional<AccessGrant> grant;    // with keys on: the key's, for still_good (a push keeps it)

  // Refused: the status and what the refusal says.
  int status = 200;
  std::string message;
  std::optional<std::chrono::seconds> retry_after;  // with 429
  bool link_needed_page = false;  // a page's 401: answer link_needed_page(expired) rather than JSON
  bool expired = false;           // the key was a cookie's, since replaced

  // Set-Cookie to send: the key's cookie for a page opened from a link; an
  // ended one for a cookie whose key was replaced.
  std::optional<std::string> set_cookie;
  // Admitted from a link: answer link_landing_page(*landing) instead of the page.
  std::optional<std::string> landing;
};

AccessDecision decide_access(const AccessRequest& request, const boost::asio::ip::address& client,
                             AccessRole needed, const AccessSettings& settings, FailedTries::Clock::time_point now);
