// Who may use a served panel, over every route of the table and the push:
// each role, no key, a wrong key, another site's origin, another host's name
// and a body of another type; each refusal changes nothing in the panel. A
// key replaced closes the pages that hold it, and an address that tries wrong
// keys again and again waits.
#include <gmock/gmock.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "host/access/access_keys.h"
#include "host/access/key_store.h"
#include "host/serve/push_session.h"
#include "host/serve/server_routes.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

using std::chrono::milliseconds;

// A request's head, as a client writes it; what it changes, if let in.
struct Ask {
  // The tests fill this struct by position, in the order method, target, host, origin, key, so
  // moving or inserting a field changes what those initialisers mean.
  std::string method, target;
  // The default is a name the server accepts; the cases about another host replace it.
  std::string host = "127.0.0.1";
  // An empty optional leaves its header out altogether. Only `type` has a default here, so a new
  // Ask carries neither an origin nor a key until a test sets one.
  std::optional<std::string> origin, key, type = "application/json";
  std::string body;
  // Asks for a WebSocket handshake instead of a plain answer, which also changes how long
  // `answered` reads.
  bool upgrade = false;
};

// The route's path with each {…} filled, and a body that would change the panel were it let in.
Ask ask_for(const Route& route) {
  // A copy, because the placeholders are replaced in it: {id} becomes 4096 and {file} becomes
  // main.js. The comparisons further down are made against this filled path.
  std::string path(route.path);
  path = std::regex_replace(path, std::regex(R"(\{gauge\})"), "0");
  path = std::regex_replace(path, std::regex(R"(\{id\})"), "4096");
  path = std::regex_replace(path, std::regex(R"(\{file\})"), "main.js");
  Ask ask{std::string(route.method), path};
  // A route with no answer function is the push, which is reached by upgrading the connection.
  if (route.answer == nullptr) ask.upgrade = true;
  // The bodies aim at what `panel_state` reads back, such as a variable's value, so a request
  // wrongly let in shows up as a difference. A POST route without a line here goes out with an
  // empty body.
  if (path == "/api/variables" && ask.method == "POST") ask.body = R"({"id": 214, "value": 777})";
  if (path == "/api/sweep" && ask.method == "POST") ask.body = R"({"id": 214, "from": 0, "to": 900, "seconds": 2})";
  if (path == "/api/mouse") ask.body = R"({"action": "press", "x": 110, "y": 40})";
  if (path == "/api/failures" && ask.method == "POST") ask.body = R"({"system": 2, "failed": true})";
  if (path == "/api/modules" && ask.method == "POST") ask.body = R"({"name": "EPR.gau"})";
  if (path == "/api/flight" && ask.method == "POST") ask.body = R"({"action": "play"})";
  if (path == "/api/share/rotate") ask.body = R"({"role": "display"})";
  // The query goes on the target only; `path` stays bare for the comparisons.
  if (path == "/api/hover") ask.target += "?x=10&y=10";
  return ask;
}

// Each test gets its own panel, keys and running server. The key store is shared with the server,
// so a key rotated through `keys` counts for the server at once in the store, and `key_of` reads
// whatever key is current rather than one remembered from the start.
class Access : public testing::Test {
 protected:
  void SetUp() override {
    // The workbench comes first because the server is built on a reference to it.
    workbench = std::make_unique<Workbench>(small_panel(module_forms().front()));
    workbench->start_rounds();
    keys = std::make_shared<KeyStore>(make_access_keys());
    ServerOptions options{GAUGES_WEB_FOLDER};
    options.access.keys = keys;
    server = std::make_unique<WorkbenchServer>(*workbench, options);
    // Port 0 lets the system pick a free port; `start` returns the one to connect to.
    port = server->start("127.0.0.1", 0);
  }
  void TearDown() override { server->stop(); }

  std::string key_of(AccessRole role) const { return keys->keys().of(role); }

  // The status the server answers, 0 for none.
  int status(const Ask& ask) {
    const std::string answer = answered(ask);
    // "HTTP/1.1 " is nine characters long, so the three digits of the status start at index 9:
    // "HTTP/1.1 401 ..." gives 401.
    return answer.starts_with("HTTP/1.1 ") ? std::stoi(answer.substr(9, 3)) : 0;
  }

  // The answer as it came, head and body.
  std::string answered(const Ask& ask) {
    std::string head = ask.method + " " + ask.target + " HTTP/1.1\r\nHost: " + ask.host + "\r\n";
    // Makes the server end the connection after its answer, which is what ends the read below. An
    // upgrade must send its own Connection header instead.
    if (!ask.upgrade) head += "Connection: close\r\n";
    if (ask.origin) head += "Origin: " + *ask.origin + "\r\n";
    if (ask.key) head += "Authorization: Bearer " + *ask.key + "\r\n";
    if (ask.upgrade)
      head += "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    // A POST sends its type and a length even with an empty body, so the check of the content type
    // is put to the test on POST routes that have no sample body.
    if (!ask.body.empty() || ask.method == "POST") {
      if (ask.type) head += "Content-Type: " + *ask.type + "\r\n";
      head += "Content-Length: " + std::to_string(ask.body.size()) + "\r\n";
    }
    RawConnection connection(port);
    if (!connection.send(head + "\r\n" + ask.body)) return "";
    // A push that is let in stays open, so its read ends by time; 1.5 seconds keeps the run over
    // all routes short. A plain request ends when the server closes, with ten seconds as the
    // limit.
    return connection.read_until_closed(milliseconds(ask.upgrade ? 1500 : 10000));
  }

  // What a refused request must leave as it was.
  std::string panel_state() {
    // Joins the variables' values, the failure flags, whether the flight plays, the module list
    // and the display key into one string, so two states compare with a single ==. Something a new
    // route can change must be added here before the refusal test can notice it.
    std::string state;
    const auto body = [&](const std::string& target) {
      RawConnection connection(port);
      connection.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Bearer " +
                      key_of(AccessRole::Workbench) + "\r\n\r\n");
      const std::string answer = connection.read_until_closed(milliseconds(10000));
      // Skips the four characters of the blank line that ends the head.
      return answer.substr(answer.find("\r\n\r\n") + 4);
    };
    const Json v = Json::parse(body("/api/variables"));
    for (const Json& variable : v["variables"]) state += variable["value"].dump() + ",";
    const Json f = Json::parse(body("/api/failures"));
    for (const Json& system : f["systems"]) state += system["failed"].dump() + ",";
    state += Json::parse(body("/api/flight"))["playing"].dump();
    state += Json::parse(body("/api/modules"))["modules"].dump();
    // The sample body for /api/share/rotate replaces the display key, so this is where a rotation
    // let in would show.
    state += key_of(AccessRole::Display);
    return state;
  }

  // Members are destroyed in reverse order, so the server goes before the keys and the workbench
  // it uses.
  std::unique_ptr<Workbench> workbench;
  std::shared_ptr<KeyStore> keys;
  std::unique_ptr<WorkbenchServer> server;
  int port = 0;
};

// Runs every refusal against each route it applies to. `applies` picks the routes, `make` spoils
// an otherwise good request, and the panel's state is compared once around the whole run.
TEST_F(Access, EveryRouteRefusesWhatItMustAndTheRefusalsChangeNothing) {
  struct Refusal {
    const char* what;
    int status;
    std::function<bool(const Route&)> applies;
    std::function<void(Ask&)> make;
  };
  const std::string workbench_key = key_of(AccessRole::Workbench);
  // The push counts as a change although its method is GET, so another site's origin must be
  // refused there too. Plain GET routes are left out of that case.
  const auto changes = [](const Route& r) { return r.method != "GET" || r.answer == nullptr; };
  // The cases about host, origin and type carry the workbench key, so the key cannot be the reason
  // for the refusal. The role cases compare with >, which relies on the roles being declared from
  // the least to the most allowed. An unknown key expects 401, a known key of too low a role 403.
  const std::vector<Refusal> refusals = {
      {"no key", 401, [](const Route&) { return true; }, [](Ask& a) { a.key.reset(); }},
      {"a wrong key", 401, [](const Route&) { return true; }, [](Ask& a) { a.key = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"; }},
      {"another host", 403, [](const Route&) { return true; },
       [&](Ask& a) { a.key = workbench_key; a.host = "rebind.evil.example"; }},
      {"another site's origin", 403, changes,
       [&](Ask& a) { a.key = workbench_key; a.origin = "http://evil.example"; }},
      {"a body of another type", 415, [](const Route& r) { return r.method == "POST"; },
       [&](Ask& a) { a.key = workbench_key; a.type = "text/plain"; }},
      {"a view's key", 403, [](const Route& r) { return r.role > AccessRole::View; },
       [&](Ask& a) { a.key = key_of(AccessRole::View); }},
      {"a display's key", 403, [](const Route& r) { return r.role > AccessRole::Display; },
       [&](Ask& a) { a.key = key_of(AccessRole::Display); }},
  };
  // Must be read before the first refused request, as it is the measure for the comparison at the
  // end.
  const std::string before = panel_state();
  int refused = 0;
  for (const Route& route : server_routes())
    for (const Refusal& refusal : refusals) {
      if (!refusal.applies(route)) continue;
      Ask ask = ask_for(route);
      refusal.make(ask);
      SCOPED_TRACE(ask.method + " " + ask.target + " with " + refusal.what);
      EXPECT_EQ(status(ask), refusal.status);
      ++refused;
    }
  // The first three refusals apply to every route, which alone makes three times the number of
  // routes. Asking for more proves that at least one of the narrower conditions matched as well.
  EXPECT_GT(refused, int(server_routes().size()) * 3);
  EXPECT_EQ(panel_state(), before) << "a refused request changed the panel";
  // The push's state is the workbench's alone.
  Ask state{"GET", "/api/push?state=1", "127.0.0.1", std::nullopt, key_of(AccessRole::Display)};
  state.upgrade = true;
  // The display key does open the plain push, as the test of replaced keys shows, so the refusal
  // here comes from `state=1`.
  EXPECT_EQ(status(state), 403);
}

// The counterpart of the refusals: each key is tried on the routes its role allows, so a server
// that refused everybody would fail here.
TEST_F(Access, EachRoleIsLetInWhereItsRoleAllows) {
  for (const Route& route : server_routes())
    for (const AccessRole role : kAccessRoles) {
      if (!role_allows(role, route.role)) continue;
      // What would change the panel's modules or keys stays out of this run.
      if (route.path == "/api/modules" && route.method == "POST") continue;
      if (route.path == "/api/share/rotate") continue;
      Ask ask = ask_for(route);
      ask.key = key_of(role);
      SCOPED_TRACE(ask.method + " " + ask.target + " as " + std::string(role_name(role)));
      const int answered = status(ask);
      // Only the refusals for access and type are ruled out, along with no answer at all (0).
      // Another status, such as one for a missing resource, passes, since the request got beyond
      // those checks.
      EXPECT_NE(answered, 401);
      EXPECT_NE(answered, 403);
      EXPECT_NE(answered, 415);
      EXPECT_NE(answered, 0);
    }
}

// The route of "/" holds for the workbench page at whatever address it is asked.
TEST_F(Access, TheWorkbenchPageIsTheWorkbenchRolesAtEveryAddress) {
  for (const char* target : {"/", "/1/", "/index.html", "/1/index.html", "/%69ndex.html"})
    for (const AccessRole role : {AccessRole::View, AccessRole::Display}) {
      Ask ask{"GET", target};
      ask.key = key_of(role);
      SCOPED_TRACE(std::string(target) + " as " + std::string(role_name(role)));
      // Any status but 200 will do, because the addresses need not be refused alike. "%69" is an
      // encoded "i", so the last target is /index.html again once decoded.
      EXPECT_NE(status(ask), 200);
    }
  Ask display_page{"GET", "/display"};
  display_page.key = key_of(AccessRole::View);
  // Shows that the view key does open a page, so the results above are not due to a bad key.
  EXPECT_EQ(status(display_page), 200);
}

TEST_F(Access, AReplacedKeyClosesThePagesThatHoldIt) {
  const std::string target = "/api/push";
  const std::string display_key = key_of(AccessRole::Display);
  PushClient display(port, target + "?key=" + display_key);
  PushClient view(port, target + "?key=" + key_of(AccessRole::View));
  // Waits for a first message on both pushes, so each is established under its old key before the
  // rotation.
  ASSERT_TRUE(display.next(milliseconds(5000)));
  ASSERT_TRUE(view.next(milliseconds(5000)));
  const AccessRole replaced[] = {AccessRole::Display};
  // Replaces only the roles in the array; the view's key must survive.
  keys->rotate(replaced);
  // Closed within the server's next look at the keys, a second at most.
  const auto until = std::chrono::steady_clock::now() + milliseconds(5000);
  while (!display.closed() && std::chrono::steady_clock::now() < until) display.next(milliseconds(200));
  EXPECT_TRUE(display.closed());
  // Checked after the display's push has closed, so the server has already looked at the keys by
  // then and had its chance to close the view as well.
  EXPECT_FALSE(view.closed()) << "the view's key was kept";
  // The old key opens nothing any more.
  Ask old{"GET", "/api/panel"};
  // Uses the copy taken before the rotation, since `key_of` would now return the new key.
  old.key = display_key;
  EXPECT_EQ(status(old), 401);
}

TEST_F(Access, EveryAnswerCarriesTheSecurityHeaders) {
  const std::string workbench_key = key_of(AccessRole::Workbench);
  struct Case {
    const char* what;
    Ask ask;
  };
  // Covers successful answers as well as refusals and a missing resource, because the headers must
  // be there whichever way an answer is produced.
  const Case cases[] = {
      {"a page", {"GET", "/display", "127.0.0.1", std::nullopt, workbench_key}},
      {"a page's file", {"GET", "/main.js", "127.0.0.1", std::nullopt, workbench_key}},
      {"an answer of the API", {"GET", "/api/panel", "127.0.0.1", std::nullopt, workbench_key}},
      {"a picture", {"GET", "/api/picture.png", "127.0.0.1", std::nullopt, workbench_key}},
      {"a page opened from its link", {"GET", "/display?key=" + key_of(AccessRole::Display)}},
      {"a page without its key", {"GET", "/display"}},
      {"another host", {"GET", "/api/panel", "rebind.evil.example", std::nullopt, workbench_key}},
      {"no such resource", {"GET", "/api/nothing", "127.0.0.1", std::nullopt, workbench_key}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string answer = answered(c.ask);
    // The cut drops the line end of the last header too, so a header searched for with a closing
    // \r\n must be followed by another one.
    const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
    EXPECT_THAT(head, testing::HasSubstr("\r\nX-Content-Type-Options: nosniff\r\n"));
    // Ends at the first semicolon, so only the policy's opening directive is fixed and the rest
    // may differ between answers.
    EXPECT_THAT(head, testing::HasSubstr("\r\nContent-Security-Policy: default-src 'none';"));
    EXPECT_THAT(head, testing::HasSubstr("\r\nReferrer-Policy: no-referrer\r\n"));
    EXPECT_THAT(head, testing::HasSubstr("\r\nCache-Control: no-store\r\n"));
  }
}

TEST_F(Access, ARotationOfNoRoleIsRefusedNamingTheRolesAndKeepsEveryKey) {
  // A copy of the keys, not a reference into the store, or the comparison at the end would hold
  // whatever happened.
  const AccessKeys before = keys->keys();
  Ask rotate{"POST", "/api/share/rotate"};
  rotate.key = key_of(AccessRole::Workbench);
  rotate.body = R"({"role": "admin"})";
  // Takes the whole answer rather than the status, because the message must name the roles too.
  const std::string answer = answered(rotate);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 ")) << answer;
  EXPECT_THAT(answer, testing::HasSubstr("the roles are view, display, workbench"));
  EXPECT_EQ(keys->keys().by_role, before.by_role);
}

TEST_F(Access, AnAddressTryingWrongKeysWaits) {
  Ask wrong{"GET", "/api/panel"};
  for (int i = 0; i < 10; ++i) {
    // Every try uses a different key. The route test above repeats one wrong key instead and
    // expects 401 each time.
    wrong.key = "wrong-key-number-" + std::to_string(i) + "-AAAAAAAAAAAA";
    EXPECT_EQ(status(wrong), 401);
  }
  wrong.key = "wrong-key-number-10-AAAAAAAAAAAA";
  // The ten tries before this one each got 401; the eleventh is told to wait.
  EXPECT_EQ(status(wrong), 429);
  // Even the right key waits, from that address; another address does not.
  Ask right{"GET", "/api/panel"};
  right.key = key_of(AccessRole::Workbench);
  EXPECT_EQ(status(right), 429);
}

}  // namespace
