// What a client can make the server spend: each class of misuse costs only the
// client's own socket, is answered with a 4xx where it can be, and the server
// goes on answering everyone else.
#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/workbench/workbench_fixture.h"

namespace {

using std::chrono::milliseconds;

TEST_F(ServedPanel, SlowHeadsHoldUpNoOneAndAreCutAtTheirDeadline) {
  // More trickling clients than the server has threads, each a byte at a time.
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 16; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port));
    ASSERT_TRUE(slow.back()->send("G"));
  }
  for (const char c : std::string("ET /api/panel HTTP/1.1\r\n")) {
    for (auto& s : slow) s->send(std::string(1, c));
    std::this_thread::sleep_for(milliseconds(20));
    if (c == '/') {
      EXPECT_EQ(panel_status(), 200) << "answered while the others trickle";
    }
  }
  // Their heads never end: each is closed at the deadline of a second.
  for (auto& s : slow) EXPECT_TRUE(s->closed_within(milliseconds(3000)));
  EXPECT_EQ(panel_status(), 200);
}

// The body's deadline runs from the head's end, however steadily its bytes come.
TEST_F(ServedPanel, ABodyTrickledPastItsDeadlineIsCutAndNotApplied) {
  std::string body = Json{{"id", 325}, {"value", 8000}}.dump();
  body.insert(body.size() - 1, 64, ' ');
  RawConnection slow(port);
  ASSERT_TRUE(slow.send("POST /api/variables HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n"));
  // A byte each 100 ms: the whole body would take several times the deadline of a second.
  std::size_t sent = 0;
  bool closed = false;
  while (!closed && sent < body.size()) {
    slow.send(body.substr(sent++, 1));
    closed = slow.closed_within(milliseconds(100));
  }
  EXPECT_TRUE(closed) << "the whole body was taken";
  EXPECT_GT(sent, 3u) << "cut before its body was read";
  EXPECT_LT(sent, body.size() / 2);
  EXPECT_EQ(panel_status(), 200);
  const std::vector<VariablesAnswer::Variable> variables = workbench->variables().variables;
  const auto spoiler = std::find_if(variables.begin(), variables.end(), [](const auto& v) { return v.id == 325; });
  ASSERT_NE(spoiler, variables.end());
  EXPECT_EQ(spoiler->value, 0) << "the cut request was applied";
}

TEST_F(ServedPanel, AnIdleConnectionIsLetGoAtTheHeadDeadline) {
  RawConnection idle(port);
  EXPECT_TRUE(idle.closed_within(milliseconds(3000)));
}

// A head past its limits is refused as its bytes arrive, without waiting for the rest.
TEST_F(ServedPanel, AHeadPastItsLimitsIsRefusedAndTheConnectionClosed) {
  struct Case {
    const char* name;
    std::string head;
    const char* message;
  };
  std::string many_lines = "GET /api/panel HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (int i = 0; i < 100; ++i) many_lines += "X-" + std::to_string(i) + ": 1\r\n";
  const std::vector<Case> cases = {
      {"an over-long request line", "GET /" + std::string(64 * 1024, 'a'), "head is longer than 8192 bytes"},
      {"an over-long header", "GET / HTTP/1.1\r\nX: " + std::string(64 * 1024, 'b'), "head is longer than 8192 bytes"},
      {"too many header lines", many_lines + "\r\n", "more than 64 header lines"},
      {"no HTTP at all", "\x16\x03\x01 hello\r\n\r\n", "cannot be read"},
      // A check reading one copy would be told another thing than the next reader.
      {"two Hosts", "GET /api/panel HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: elsewhere.example\r\n\r\n",
       "more than one Host"},
      {"two Origins", "GET /api/panel HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://127.0.0.1\r\nOrigin: null\r\n\r\n",
       "more than one Origin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(port);
    connection.send(c.head);  // may fail part way: the server stops reading
    const std::string answer = connection.read_until_closed(milliseconds(3000));
    EXPECT_NE(answer.find(c.message), std::string::npos) << answer.substr(0, 300);
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(connection.closed_within(milliseconds(1000)));
  }
  EXPECT_EQ(panel_status(), 200);
}

TEST_F(ServedPanel, PipelinedRequestsAreAllAnsweredInOrder) {
  RawConnection connection(port);
  std::string requests;
  const std::vector<std::string> paths = {"/api/panel", "/api/flight", "/api/nothing", "/api/failures", "/api/modules"};
  for (const std::string& path : paths) requests += "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // The last one asks to close, so the reading ends with it.
  requests += "GET /api/panel HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ASSERT_TRUE(connection.send(requests));
  const std::string answers = connection.read_until_closed(milliseconds(5000));
  std::vector<std::string> statuses;
  for (std::size_t at = answers.find("HTTP/1.1 "); at != std::string::npos; at = answers.find("HTTP/1.1 ", at + 1))
    statuses.push_back(answers.substr(at + 9, 3));
  EXPECT_EQ(statuses, (std::vector<std::string>{"200", "200", "404", "200", "200", "200"}));
  EXPECT_LT(answers.find("\"gauges\""), answers.find("\"available\"")) << "the panel first, then the flight";
}

TEST_F(ServedPanel, PipelinedSettingsAreEachApplied) {
  const std::vector<std::pair<int, int>> settings = {{325, 4000}, {109, 8000}, {214, 21000}};
  std::string requests;
  for (const auto& [id, value] : settings) {
    const std::string body = Json{{"id", id}, {"value", value}}.dump();
    requests += "POST /api/variables HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  RawConnection connection(port);
  ASSERT_TRUE(connection.send(requests + "GET /api/variables HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  const std::string answers = connection.read_until_closed(milliseconds(5000));
  const std::size_t last = answers.rfind("\r\n\r\n");
  ASSERT_NE(last, std::string::npos);
  const Json variables = Json::parse(answers.substr(last + 4))["variables"];
  for (const auto& [id, value] : settings) {
    SCOPED_TRACE(id);
    const auto v = std::find_if(variables.begin(), variables.end(), [&](const Json& j) { return j["id"] == id; });
    ASSERT_NE(v, variables.end());
    EXPECT_EQ((*v)["value"], value);
  }
}

TEST_F(ServedPanel, AStalledPushReaderIsDroppedAndOthersFollowThePanel) {
  HttpClient(port).request("POST", "/api/sweep", Json{{"id", 214}, {"from", 0}, {"to", 28000}, {"seconds", 1}}.dump());
  // A page that takes the push but never reads it: its socket fills and stalls.
  RawConnection stalled(port);
  ASSERT_TRUE(stalled.send("GET /api/push HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"));
  PushClient reading(port, "/api/push");
  // Every round moves the needles: the reading page follows them while the
  // stalled one fills its socket and is let go, and after.
  const auto until = std::chrono::steady_clock::now() + milliseconds(10000);
  eventually([&] { return server->pushed_pages() >= 2; }, milliseconds(10000));
  ASSERT_EQ(server->pushed_pages(), 2u) << "the stalled page holds a push";
  while (server->pushed_pages() > 1 && std::chrono::steady_clock::now() < until)
    ASSERT_TRUE(follows_the_panel(port, reading, 1));
  EXPECT_EQ(server->pushed_pages(), 1u) << "the stalled page is let go within 10 s";
  EXPECT_TRUE(follows_the_panel(port, reading, 10));
  EXPECT_FALSE(reading.closed());
  EXPECT_TRUE(stalled.closed_within(milliseconds(5000))) << "the stalled page is let go at the write deadline";
  EXPECT_EQ(server->pushed_pages(), 1u);
}

}  // namespace
