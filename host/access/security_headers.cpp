/*
 * Builds the answer's header fields, passing the Host through to the policy's connect-src.
 */
#include "host/access/security_headers.h"

std::string content_security_policy(const std::optional<HostName>& host) {
  std::string connect = "'self'";
  if (host && !(host->address && host->address->is_v6())) connect += " ws://" + host->text() + " wss://" + host->text();
  // The last three directives do not fall back to default-src, so each is closed by name.
  return "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src " + connect +
         "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

std::vector<HeaderField> security_headers(const std::optional<HostName>& host) {
  return {
      {"X-Content-Type-Options", "nosniff"},
      {"Content-Security-Policy", content_security_policy(host)},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-store"},
  };
}
