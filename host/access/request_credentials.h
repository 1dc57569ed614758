#pragma once
// Where a request carries its key: `Authorization: Bearer KEY` (scripts), the
// link's `?key=KEY` (a page opened from a link or its QR code), or the cookie
// the server sets in the link's place. The link comes before the cookie, so a
// page opened from a new link is not held to an older cookie. Every header is
// read within bounds: one longer than kCredentialHeaderLimit, and the cookies
// past kCookiesRead, are not read.
//
// The cookie is `HttpOnly` (no script reads it), `SameSite=Strict` (no other
// site's page sends it), `Path=/`, and is kept for 400 days, so a tablet that
// was closed opens its display again; replacing the key ends it. It has no
// `Secure`: the server speaks plain HTTP, where a browser would drop such a
// cookie (behind a TLS proxy the browser still keeps it to the proxy's origin).
// Cookies ignore ports, so its name carries the server's port: two servers on
// one machine keep a cookie each.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::size_t kCredentialHeaderLimit = 4096;
inline constexpr std::size_t kCookiesRead = 64;

enum class KeySource { Bearer, Link, Cookie };

struct PresentedKey {
  std::string key;  // as presented; empty for a credential that held none (checked as a wrong key)
  KeySource source;
};

struct CredentialFields {
  std::optional<std::string_view> authorization;
  std::span<const std::string_view> cookies;  // every Cookie header's value, in order
  std::optional<std::string_view> link_key;   // the query's "key", decoded
};

// The key the request presents; nullopt when it presents none. An
// Authorization of another scheme than Bearer is no key.
std::optional<PresentedKey> presented_key(const CredentialFields& fields, std::string_view cookie_name);

// The first value of the cookie in a Cookie header's text, without quotes.
std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name,
                                             std::size_t cookies_read = kCookiesRead);

// "gaugehost_key_PORT".
std::string key_cookie_name(int port);
// The Set-Cookie value that holds the key in place of a link's.
std::string key_cookie(std::string_view name, std::string_view key);
// The Set-Cookie value that ends the cookie (its key was replaced).
std::string ended_key_cookie(std::string_view name);

// Where to send a page opened from a link, from its request's target as it
// came ("/1/display?key=K&scale=2"): the path and the query without "key"
// ("/1/display?scale=2"), always a path of this server ("//x" is "/x"), with
// every byte that is no plain URL character percent-escaped, so the address can
// stand in a Location header or a page's attribute as it is.
std::string address_without_key(std::string_view target);
