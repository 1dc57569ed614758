// Where a request carries its key, the cookie that takes a link's place, and
// the address a page is sent on to without its key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/access/request_credentials.h"

namespace {

// Tests how a request's key is found and how it is then kept out of addresses. presented_key gets
// the Authorization value, the Cookie headers and the link's key together and answers one key with
// its source, or nothing; the other tests cover the bounds on those headers, the cookie's text
// when set and when ended, and the cleaned address. The cookie's name holds the port because
// browsers share cookies between all ports of a host.
constexpr std::string_view kCookie = "gaugehost_key_8080";

TEST(RequestCredentials, TheKeyIsTakenFromBearerThenTheLinkThenTheCookie) {
  struct Case {
    std::optional<std::string_view> authorization;
    std::vector<std::string_view> cookies;
    std::optional<std::string_view> link;
    std::optional<PresentedKey> presented;
  };
  // A cookie's name must match whole, so xgaugehost_key_8080 and gaugehost_key_80800 give nothing.
  // Spaces and quotes around a value are dropped, and of two cookies with the same name the first
  // counts.
  const Case cases[] = {
      {std::nullopt, {}, std::nullopt, std::nullopt},
      {"Bearer abc", {}, std::nullopt, PresentedKey{"abc", KeySource::Bearer}},
      {"bearer   abc  ", {}, std::nullopt, PresentedKey{"abc", KeySource::Bearer}},
      {"Bearer", {}, std::nullopt, PresentedKey{"", KeySource::Bearer}},  // a wrong key, not none
      {"Basic dXNlcjpwYXNz", {}, std::nullopt, std::nullopt},  // a proxy's own
      {"Bearer abc", {"gaugehost_key_8080=old"}, "new", PresentedKey{"abc", KeySource::Bearer}},
      {std::nullopt, {"gaugehost_key_8080=old"}, "new", PresentedKey{"new", KeySource::Link}},
      {std::nullopt, {"theme=dark; gaugehost_key_8080=k1; other=x"}, std::nullopt, PresentedKey{"k1", KeySource::Cookie}},
      {std::nullopt, {"theme=dark", "gaugehost_key_8080=\"k2\""}, std::nullopt, PresentedKey{"k2", KeySource::Cookie}},
      {std::nullopt, {"gaugehost_key_8081=other_server"}, std::nullopt, std::nullopt},
      {std::nullopt, {"xgaugehost_key_8080=k; gaugehost_key_80800=k"}, std::nullopt, std::nullopt},
      {std::nullopt, {"gaugehost_key_8080 = spaced ;"}, std::nullopt, PresentedKey{"spaced", KeySource::Cookie}},
      {std::nullopt, {"gaugehost_key_8080=first; gaugehost_key_8080=second"}, std::nullopt,
       PresentedKey{"first", KeySource::Cookie}},
      {std::nullopt, {";;;=;gaugehost_key_8080"}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.authorization.value_or("-")) + " " + std::string(c.link.value_or("-")) + " " +
                 (c.cookies.empty() ? "" : std::string(c.cookies.back())));
    const std::optional<PresentedKey> presented = presented_key({c.authorization, c.cookies, c.link}, kCookie);
    // Stops here on a mismatch, so past the next line both sides hold a key to compare.
    ASSERT_EQ(presented.has_value(), c.presented.has_value());
    if (!presented) continue;
    EXPECT_EQ(presented->key, c.presented->key);
    EXPECT_EQ(presented->source, c.presented->source);
  }
}

TEST(RequestCredentials, HeadersAreReadWithinTheirBounds) {
  // The prefix puts the header 7 bytes past the limit. The answer is an empty key rather than
  // none, so an overlong header is not taken for a request without a key.
  const std::string long_bearer = "Bearer " + std::string(kCredentialHeaderLimit, 'k');
  const std::optional<PresentedKey> bearer = presented_key({long_bearer, {}, std::nullopt}, kCookie);
  ASSERT_TRUE(bearer);
  EXPECT_EQ(bearer->key, "");  // presented, and wrong

  std::string many;
  for (std::size_t i = 0; i < kCookiesRead; ++i) many += "c" + std::to_string(i) + "=v; ";
  const std::string past = many + "gaugehost_key_8080=k";
  const std::vector<std::string_view> past_the_count = {past};
  EXPECT_EQ(presented_key({std::nullopt, past_the_count, std::nullopt}, kCookie), std::nullopt);
  // Spread over many headers, the cookies are counted all together.
  std::vector<std::string> headers(kCookiesRead, "a=1");
  headers.push_back("gaugehost_key_8080=k");
  // The views are taken after the last push_back: a growing vector moves its strings, and views
  // taken earlier could dangle.
  const std::vector<std::string_view> spread(headers.begin(), headers.end());
  EXPECT_EQ(presented_key({std::nullopt, spread, std::nullopt}, kCookie), std::nullopt);
  const std::vector<std::string_view> within = {"a=1; b=2", "gaugehost_key_8080=k"};
  EXPECT_TRUE(presented_key({std::nullopt, within, std::nullopt}, kCookie));

  // The key stands first in the header and still is not read: the limit is on the whole header,
  // not on the part up to the key.
  const std::string long_cookie = "gaugehost_key_8080=k; pad=" + std::string(kCredentialHeaderLimit, 'p');
  EXPECT_EQ(cookie_value(long_cookie, kCookie), std::nullopt);
}

TEST(RequestCredentials, TheCookieIsHttpOnlyStrictForTheWholeServerAndNamedByItsPort) {
  EXPECT_EQ(key_cookie_name(8080), kCookie);
  // 34560000 seconds are 400 days.
  EXPECT_EQ(key_cookie(kCookie, "KEY"),
            "gaugehost_key_8080=KEY; Path=/; Max-Age=34560000; HttpOnly; SameSite=Strict");
  // The name and path are those of the cookie set, since a browser replaces a cookie only when
  // these match; Max-Age=0 then drops it at once.
  EXPECT_EQ(ended_key_cookie(kCookie), "gaugehost_key_8080=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
}

TEST(RequestCredentials, APageIsSentOnToItsAddressWithoutTheKeyAndOnlyToThisServer) {
  // A second leading slash is removed and a backslash escaped, since a browser would read either
  // start as another host. Names are unescaped before they are compared with "key", and a query
  // left empty goes together with its question mark.
  const std::pair<const char*, const char*> cases[] = {
      {"/display?key=K", "/display"},
      {"/1/display?key=K&scale=2", "/1/display?scale=2"},
      {"/1/display?scale=2&key=K&format=webp", "/1/display?scale=2&format=webp"},
      {"/display?%6Bey=K&k%65y=L&key&x=1", "/display?x=1"},  // escaped names are still "key"
      {"/display?keys=1&akey=2", "/display?keys=1&akey=2"},
      {"/display?&&key=K&", "/display"},
      {"/", "/"},
      {"//evil.example/?key=K", "/evil.example/"},
      {"/\\evil.example?key=K", "/%5Cevil.example"},
      {"/dis\"play?x=<b>&key=K", "/dis%22play?x=%3Cb%3E"},
      {"/a%20b?x=%zz;y", "/a%20b?x=%25zz%3By"},
  };
  for (const auto& [target, address] : cases) EXPECT_EQ(address_without_key(target), address) << target;
}

}  // namespace
