/*
 * Finds the key a request presents, and builds the cookie headers and the keyless address that go
 * with it. presented_key() tries the Authorization header, then the link's key, then the cookies;
 * the first source found decides, even if its key is empty. Whether the key grants a role is not
 * judged here. address_without_key() rebuilds a request's target without its "key" entries,
 * escaping what could not stand in a URL.
 */
#include "host/access/request_credentials.h"

#include <boost/beast/core/string.hpp>

#include <algorithm>
#include <cctype>

#include "host/access/percent_decoded.h"
#include "host/access/trimmed.h"

namespace {

// 400 days, the longest a browser keeps a cookie.
constexpr long kCookieSeconds = 400L * 24 * 60 * 60;

// The token of "Bearer TOKEN"; nullopt for another scheme.
std::optional<std::string_view> bearer_token(std::string_view header) {
  header = trimmed(header);
  const std::size_t space = header.find_first_of(kHeaderSpaces);
  if (!boost::beast::iequals(header.substr(0, space), "Bearer")) return std::nullopt;
  // "Bearer" alone yields an empty token, not nullopt, so the request still counts as presenting a
  // key.
  return space == std::string_view::npos ? std::string_view() : trimmed(header.substr(space));
}

// Unreserved and sub-delimiting characters of a URL, and '%' of an escape
// already made; not quotes, ';', '<', '>', '\\', '#', spaces or controls.
bool is_plain_url_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~!$&()*+,=:@/?%").find(c) != std::string_view::npos;
}

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // "%2F" stays as it is and does not become "%252F", while the '%' of "100%" becomes "%25".
    const bool escape_made = starts_with_percent_escape(text.substr(i));
    if (is_plain_url_character(c) && (c != '%' || escape_made)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // The cast keeps a byte above 127 from giving a negative index: 0xC3 is written "%C3".
      out.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
      out.push_back(kHex[static_cast<unsigned char>(c) & 15]);
    }
  }
}

}  // namespace

std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name, std::size_t cookies_read) {
  if (header.size() > kCredentialHeaderLimit) return std::nullopt;
  // Pieces without '=' or with another name use up the count too, so it bounds the work. The view
  // returned points into the header's text.
  for (std::size_t read = 0; read < cookies_read && !header.empty(); ++read) {
    const std::size_t end = header.find(';');
    const std::string_view pair = trimmed(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || trimmed(pair.substr(0, equals)) != name) continue;
    std::string_view value = trimmed(pair.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return std::nullopt;
}

std::optional<PresentedKey> presented_key(const CredentialFields& fields, std::string_view cookie_name) {
  if (fields.authorization) {
    // Too long a header ends the search with an empty key; it does not fall back to the link or a
    // cookie.
    if (fields.authorization->size() > kCredentialHeaderLimit) return PresentedKey{"", KeySource::Bearer};
    // Another scheme, such as Basic, is passed over and the link and cookies are tried.
    if (const std::optional<std::string_view> token = bearer_token(*fields.authorization))
      return PresentedKey{std::string(*token), KeySource::Bearer};
  }
  if (fields.link_key) return PresentedKey{std::string(*fields.link_key), KeySource::Link};
  std::size_t left = kCookiesRead;
  for (const std::string_view header : fields.cookies) {
    if (left == 0) break;
    // Counted as the header is read, so many headers of a few cookies each are bound too.
    std::size_t in_header = 1;
    // One more than the semicolons: "a=1; b=2" counts as 2.
    for (const char c : header) in_header += c == ';';
    if (const std::optional<std::string_view> value = cookie_value(header, cookie_name, left))
      return PresentedKey{std::string(*value), KeySource::Cookie};
    // min() keeps the unsigned count from wrapping below zero.
    left -= std::min(left, in_header);
  }
  return std::nullopt;
}

// Browsers do not keep cookies apart by port, so the port in the name does it for two servers on
// one host.
std::string key_cookie_name(int port) { return "gaugehost_key_" + std::to_string(port); }

std::string key_cookie(std::string_view name, std::string_view key) {
  return std::string(name) + "=" + std::string(key) + "; Path=/; Max-Age=" + std::to_string(kCookieSeconds) +
         "; HttpOnly; SameSite=Strict";
}

std::string ended_key_cookie(std::string_view name) {
  // Max-Age=0 makes the browser drop the cookie; the name and Path must match those it was set
  // with.
  return std::string(name) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict";
}

// "/display?key=K&x=1" becomes "/display?x=1", and "//host/a" becomes "/host/a".
std::string address_without_key(std::string_view target) {
  const std::size_t mark = target.find('?');
  std::string_view path = target.substr(0, mark);
  // Never "//host/...", which a browser reads as another server.
  while (path.size() > 1 && (path[1] == '/' || path[1] == '\\')) path.remove_prefix(1);
  std::string out;
  if (path.empty() || path.front() != '/') out.push_back('/');
  append_escaped(out, path);
  if (mark == std::string_view::npos) return out;
  std::string_view rest = target.substr(mark + 1);
  bool first = true;
  while (!rest.empty()) {
    const std::size_t end = rest.find('&');
    const std::string_view pair = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // As the query is read: a name whose escapes are broken is no "key".
    if (pair.empty() || percent_decoded(pair.substr(0, pair.find('=')), true) == "key") continue;
    // Chosen by what has been kept, not by position, so dropping the first pair still leaves a '?'
    // in front of the next.
    out.push_back(first ? '?' : '&');
    first = false;
    append_escaped(out, pair);
  }
  return out;
}
