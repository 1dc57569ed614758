// Every check in the server's order, over requests as browsers and scripts
// send them: each gives its status, and no other site's request spends a try.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "host/access/access_gate.h"
#include "host/access/access_key.h"

namespace {

using boost::asio::ip::make_address;
using namespace std::chrono_literals;

const FailedTries::Clock::time_point kNow{std::chrono::hours(1000)};

class AccessGateTest : public testing::Test {
 protected:
  HostCheck hosts_{{make_address("0.0.0.0"), {read_allowed_host("proxy.example")}, "cockpit",
                    [] { return std::vector<boost::asio::ip::address>{make_address("192.168.1.20")}; }}};
  KeyStore keys_{make_access_keys()};
  FailedTries tries_;
  AccessSettings settings_{&hosts_, &keys_, &tries_, key_cookie_name(8080)};
  const boost::asio::ip::address tablet_ = make_address("192.168.1.40");

  std::string key(AccessRole role) const { return keys_.keys().of(role); }
  std::string bearer(AccessRole role) const { return "Bearer " + key(role); }
  std::string cookie(AccessRole role) const { return "theme=dark; gaugehost_key_8080=" + key(role); }

  AccessDecision decide(const AccessRequest& request, AccessRole needed,
                        const boost::asio::ip::address& client = make_address("192.168.1.40")) {
    return decide_access(request, client, needed, settings_, kNow);
  }
};

AccessRequest page(std::string_view target, std::optional<std::string_view> link_key = std::nullopt) {
  AccessRequest r;
  r.method = "GET";
  r.target = target;
  r.link_key = link_key;
  r.host = "192.168.1.20:8080";
  r.fetch_site = "none";
  r.fetch_mode = "navigate";
  r.opens_page = true;
  return r;
}

constexpr std::string_view kOwnHost = "192.168.1.20:8080";
constexpr std::string_view kOwnOrigin = "http://192.168.1.20:8080";

// A script's request (curl, a program): no Origin, no Sec-Fetch-*, its key as a
// Bearer token; a body of JSON on all but a GET.
AccessRequest script(std::string_view method, std::string_view target,
                     std::optional<std::string_view> bearer = std::nullopt) {
  AccessRequest r;
  r.method = method;
  r.target = target;
  r.host = kOwnHost;
  r.authorization = bearer;
  if (method != "GET") {
    r.content_type = "application/json";
    r.has_body = true;
  }
  return r;
}

// A fetch by the server's own pages (web/api.js): the key in its cookie, never
// an Authorization; on all but a GET, the own Origin and a body of JSON.
AccessRequest browser(std::string_view method, std::string_view target, const std::vector<std::string_view>& cookies) {
  AccessRequest r;
  r.method = method;
  r.target = target;
  r.host = kOwnHost;
  r.fetch_site = "same-origin";
  r.fetch_mode = "cors";
  r.cookies = cookies;
  if (method != "GET") {
    r.origin = kOwnOrigin;
    r.content_type = "application/json";
    r.has_body = true;
  }
  return r;
}

// The push a page opens (web/push.js): a WebSocket upgrade, which always carries the Origin.
AccessRequest browser_push(std::string_view target, const std::vector<std::string_view>& cookies) {
  AccessRequest r = browser("GET", target, cookies);
  r.upgrade = true;
  r.origin = kOwnOrigin;
  r.fetch_mode = "websocket";
  return r;
}

// What another site's page forges: a form posted to this server from its own
// origin. The key's cookie is SameSite=Strict, so the browser sends none.
AccessRequest forged_form(std::string_view target) {
  AccessRequest r;
  r.method = "POST";
  r.target = target;
  r.host = kOwnHost;
  r.origin = "http://evil.example";
  r.fetch_site = "cross-site";
  r.fetch_mode = "navigate";
  r.content_type = "application/x-www-form-urlencoded";
  r.has_body = true;
  return r;
}

TEST_F(AccessGateTest, EachRequestGetsItsStatusInTheServersOrder) {
  const std::string view_cookie = cookie(AccessRole::View);
  const std::string display_cookie = cookie(AccessRole::Display);
  const std::string workbench_cookie = cookie(AccessRole::Workbench);
  const std::string display_bearer = bearer(AccessRole::Display);
  const std::string workbench_bearer = bearer(AccessRole::Workbench);
  struct Case {
    const char* what;
    AccessRequest request;
    AccessRole needed;
    int status;
    const char* said;
  };
  const auto with = [](AccessRequest r, auto change) {
    change(r);
    return r;
  };
  const std::vector<std::string_view> none;
  const std::vector<std::string_view> view_cookies = {view_cookie};
  const std::vector<std::string_view> display_cookies = {display_cookie};
  const std::vector<std::string_view> workbench_cookies = {workbench_cookie};
  const Case cases[] = {
      // Its own origin to the browser, which holds no key for that name.
      {"a rebinding page's name", with(browser("GET", "/api/panel", none), [](auto& r) {
         r.host = "rebind.evil.example:8080";
       }), AccessRole::View, 403, "--allow-host rebind.evil.example"},
      {"no Host", with(script("GET", "/api/panel", workbench_bearer), [](auto& r) { r.host.reset(); }),
       AccessRole::View, 400, "no Host"},
      {"another site's picture", with(browser("GET", "/api/picture.png", none), [](auto& r) {
         r.fetch_site = "cross-site";
         r.fetch_mode = "no-cors";
       }), AccessRole::View, 403, "another site"},
      {"another site's press", forged_form("/api/mouse"), AccessRole::Display, 403,
       "another site (http://evil.example:80)"},
      // From a browser older than Sec-Fetch-* and SameSite, which sends the cookie: the Origin refuses it.
      {"another site's push", with(browser_push("/api/push", display_cookies), [](auto& r) {
         r.origin = "http://evil.example";
         r.fetch_site.reset();
         r.fetch_mode.reset();
       }), AccessRole::View, 403, "open its push"},
      {"a page without its link", page("/display"), AccessRole::View, 401, "needs a key"},
      {"a script with a wrong key", script("GET", "/api/panel", "Bearer wrongwrongwrongwrongwrong"), AccessRole::View,
       401, "no key of this server's"},
      {"a view link pressing", browser("POST", "/api/mouse", view_cookies), AccessRole::Display, 403,
       "the view link sees the panels and their source marks; this needs the display role"},
      {"a display setting a variable", browser("POST", "/api/variables", display_cookies), AccessRole::Workbench, 403,
       "this needs the workbench role"},
      {"a form's text/plain", with(browser("POST", "/api/variables", workbench_cookies), [](auto& r) {
         r.fetch_mode = "navigate";
         r.content_type = "text/plain";
       }), AccessRole::Workbench, 415, "Content-Type: application/json"},
      {"a display pressing", browser("POST", "/api/mouse", display_cookies), AccessRole::Display, 200, ""},
      {"a script reading", script("GET", "/api/panel", display_bearer), AccessRole::View, 200, ""},
      {"the push from a display", browser_push("/api/push?since=0", display_cookies), AccessRole::View, 200, ""},
      {"a page through the proxy", with(browser("POST", "/api/mouse", display_cookies), [](auto& r) {
         r.host = "127.0.0.1:8080";
         r.origin = "https://proxy.example";
       }), AccessRole::Display, 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AccessDecision decision = decide(c.request, c.needed);
    EXPECT_EQ(decision.status, c.status);
    EXPECT_EQ(decision.admitted, c.status == 200);
    EXPECT_THAT(decision.message, testing::HasSubstr(c.said));
    if (decision.admitted) {
      EXPECT_FALSE(decision.landing);
      EXPECT_FALSE(decision.set_cookie);
    }
  }
  // Of all these, the wrong key alone was a try.
  for (int i = 0; i < 9; ++i) {
    const std::string wrong = "Bearer " + make_access_key();
    decide(script("GET", "/api/panel", wrong), AccessRole::View);
  }
  const AccessRequest right = script("GET", "/api/panel", workbench_bearer);
  const AccessDecision waits = decide(right, AccessRole::View);
  EXPECT_EQ(waits.status, 429);
  EXPECT_EQ(waits.retry_after, 60s);
  EXPECT_EQ(decide(right, AccessRole::View, make_address("192.168.1.41")).status, 200);
}

TEST_F(AccessGateTest, APageOpenedFromItsLinkLandsWithTheKeysCookieAndWithoutTheKeyInItsAddress) {
  const std::string link = key(AccessRole::Display);
  const std::string target = "/1/display?key=" + link + "&scale=2";
  // Followed from another site's page, as a link in a message is.
  AccessRequest request = page(target, link);
  request.fetch_site = "cross-site";
  const AccessDecision decision = decide(request, AccessRole::View);
  ASSERT_TRUE(decision.admitted);
  EXPECT_EQ(decision.role, AccessRole::Display);
  EXPECT_EQ(decision.landing, "/1/display?scale=2");
  EXPECT_EQ(decision.set_cookie, key_cookie("gaugehost_key_8080", link));
  ASSERT_TRUE(decision.host);
  EXPECT_EQ(decision.host->text(), "192.168.1.20:8080");

  // The API or the push given the link's key is answered as it is.
  const std::string push_target = "/api/push?key=" + link;
  AccessRequest push = browser_push(push_target, {});
  push.link_key = link;
  const AccessDecision pushed = decide(push, AccessRole::View);
  EXPECT_TRUE(pushed.admitted);
  EXPECT_FALSE(pushed.landing);
}

TEST_F(AccessGateTest, APageWhoseKeyWasReplacedIsToldItsLinkExpiredAndItsCookieEnded) {
  const std::string old_cookie = cookie(AccessRole::Display);
  const std::vector<std::string_view> cookies = {old_cookie};
  AccessRequest request = page("/display");
  request.cookies = cookies;
  const AccessDecision before = decide(request, AccessRole::View);
  ASSERT_TRUE(before.admitted);
  ASSERT_TRUE(before.grant);
  const AccessRole display[] = {AccessRole::Display};
  keys_.rotate(display);
  EXPECT_FALSE(keys_.still_good(*before.grant));  // an open push closes
  const AccessDecision after = decide(request, AccessRole::View);
  EXPECT_EQ(after.status, 401);
  EXPECT_TRUE(after.expired);
  EXPECT_TRUE(after.link_needed_page);
  EXPECT_EQ(after.set_cookie, ended_key_cookie("gaugehost_key_8080"));
  // Reloaded again and again, it spends one try.
  for (int i = 0; i < 20; ++i) decide(request, AccessRole::View);
  EXPECT_EQ(tries_.wait(tablet_, kNow), 0s);
}

TEST_F(AccessGateTest, WithKeysOffEveryRequestIsTheWorkbenchsButOtherSitesAndBodiesAreStillChecked) {
  settings_.keys = nullptr;
  const AccessDecision read = decide(script("GET", "/api/panel"), AccessRole::Workbench, make_address("127.0.0.1"));
  EXPECT_TRUE(read.admitted);
  EXPECT_EQ(read.role, AccessRole::Workbench);
  EXPECT_EQ(decide(forged_form("/api/variables"), AccessRole::Workbench).status, 403);
  AccessRequest plain = script("POST", "/api/variables");
  plain.content_type = "text/plain";
  EXPECT_EQ(decide(plain, AccessRole::Workbench).status, 415);
  AccessRequest link = page("/display?key=whatever", "whatever");
  const AccessDecision opened = decide(link, AccessRole::View);
  EXPECT_TRUE(opened.admitted);
  EXPECT_FALSE(opened.landing);  // no key to keep
}

}  // namespace
