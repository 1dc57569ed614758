// A request that changes state, or opens the push, comes from this server's
// own origin or a proxy's allowed; a browser's word that a request is another
// site's is taken, but a link followed from another site opens a page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "host/access/host_check.h"
#include "host/access/origin_check.h"

namespace {

TEST(OriginCheck, StateChangesAndUpgradesNeedTheServersOwnOrigin) {
  EXPECT_TRUE(needs_own_origin("POST", false));
  EXPECT_TRUE(needs_own_origin("DELETE", false));
  EXPECT_TRUE(needs_own_origin("PUT", false));
  EXPECT_TRUE(needs_own_origin("GET", true));
  EXPECT_FALSE(needs_own_origin("GET", false));
  EXPECT_FALSE(needs_own_origin("HEAD", false));
}

TEST(OriginCheck, TheOriginMustBeTheAcceptedHostAndPortOrAnAllowedHost) {
  struct Case {
    std::optional<std::string_view> origin;
    const char* host;
    bool passes;
  };
  const Case cases[] = {
      {std::nullopt, "localhost:8080", true},  // curl, scripts
      {"http://localhost:8080", "localhost:8080", true},
      {"HTTP://LocalHost:8080", "localhost:8080", true},
      {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
      {"http://[::1]:8080", "[::1]:8080", true},
      {"http://192.168.1.20:8080", "192.168.1.20:8080", true},
      {"http://cockpit", "cockpit", true},           // port 80 both
      {"http://cockpit:80", "cockpit", true},
      {"null", "localhost:8080", false},
      {"http://evil.example", "localhost:8080", false},
      {"http://localhost:8081", "localhost:8080", false},   // another server on this machine
      {"http://localhost", "localhost:8080", false},
      {"https://localhost:8080", "localhost:8080", false},  // this server speaks no TLS itself
      {"http://127.0.0.1:8080", "localhost:8080", false},   // another origin, even if the same machine
      {"http://localhost:8080/", "localhost:8080", false},
      {"http://user@localhost:8080", "localhost:8080", false},
      {"file://", "localhost:8080", false},
      {"", "localhost:8080", false},
      // Behind a reverse proxy: its origin, on any port, or the port given.
      {"https://proxy.example", "127.0.0.1:8080", true},
      {"https://proxy.example:8443", "127.0.0.1:8080", true},
      {"http://pinned.example:8443", "127.0.0.1:8080", true},
      {"https://pinned.example", "127.0.0.1:8080", false},
      {"https://evil.example", "proxy.example", false},
  };
  const std::vector<HostName> allowed = {read_allowed_host("proxy.example"), read_allowed_host("pinned.example:8443")};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.origin.value_or("(none)")) + " at " + c.host);
    const std::optional<std::string> refusal = origin_refusal(c.origin, *read_host_name(c.host), allowed);
    EXPECT_EQ(!refusal.has_value(), c.passes) << refusal.value_or("");
  }
  EXPECT_THAT(origin_refusal("http://evil.example", *read_host_name("localhost:8080"), allowed).value_or(""),
              testing::HasSubstr("a page of another site (http://evil.example:80) cannot change this server"));
  EXPECT_THAT(origin_refusal("null", *read_host_name("localhost:8080"), allowed).value_or(""),
              testing::HasSubstr("origin \"null\""));
}

TEST(OriginCheck, ABrowsersRequestFromAnotherSiteIsRefusedUnlessItFollowsALink) {
  struct Case {
    std::optional<std::string_view> site, mode;
    bool passes;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, true},
      {"same-origin", "cors", true},
      {"none", "navigate", true},  // a link typed, a bookmark, a QR code scanned
      {"cross-site", "navigate", true},
      {"Cross-Site", "Navigate", true},
      {"cross-site", "no-cors", false},  // another site's <img>
      {"cross-site", "cors", false},
      {"same-site", "websocket", false},  // another port of the same machine
      {"cross-site", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.site.value_or("-")) + " " + std::string(c.mode.value_or("-")));
    EXPECT_EQ(!fetch_site_refusal(c.site, c.mode).has_value(), c.passes);
  }
}

}  // namespace
