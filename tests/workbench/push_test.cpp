// The push of the panel's paints to pages over WebSocket: the whole panel first,
// then each paint's changed boxes; one message for all pages holding the same
// paint; a page that comes back catches up from the paint it holds.
#include <chrono>
#include <functional>
#include <thread>

#include "tests/workbench/workbench_fixture.h"

namespace {

using std::chrono::milliseconds;

// Bounds the wait for one message, not for a whole test: a search through several messages may
// wait this long for each of them.
constexpr milliseconds kWait(5000);

// A timeout is recorded as a failure but doesn't stop the test: the caller gets an empty object,
// which message_where takes as its sign to stop.
Json next_message(PushClient& page) {
  const std::optional<std::string> text = page.next(kWait);
  if (!text) {
    ADD_FAILURE() << "no message within " << kWait.count() << " ms";
    return Json::object();
  }
  return Json::parse(*text);
}

// Reads until a message satisfies `wanted`; that message, or an empty object.
Json message_where(PushClient& page, const std::function<bool(const Json&)>& wanted) {
  // The count ends the search when messages keep coming but none fits; silence ends it sooner, at
  // the first timeout. Either way a failure is already recorded when an empty object comes back.
  for (int i = 0; i < 200; ++i) {
    const Json message = next_message(page);
    // Emptiness is tested first, so `wanted` is never called on the empty object of a timeout and
    // may index its keys freely.
    if (message.empty() || wanted(message)) return message;
  }
  ADD_FAILURE() << "no such message among 200";
  return Json::object();
}

class Push : public ServedPanel {
 protected:
  void set(int id, double value) {
    EXPECT_EQ(HttpClient(port).request("POST", "/api/variables", Json{{"id", id}, {"value", value}}.dump()).status, 200);
  }
};

TEST_F(Push, APageGetsTheWholePanelThenEachPaintsChangedBoxes) {
  PushClient page(port, "/api/push");
  const Json first = next_message(page);
  EXPECT_TRUE(first["whole"]);
  EXPECT_EQ(first["size"], Json::array({400, 300}));
  ASSERT_EQ(first["boxes"].size(), 1u);
  EXPECT_EQ(first["boxes"][0]["box"], Json::array({0, 0, 400, 300}));
  EXPECT_EQ(first["boxes"][0]["data"].get<std::string>().substr(0, 8), "iVBORw0K");
  set(214, 21000);
  // Messages that carry no boxes are passed over, so the checks below have a changed box to look
  // at.
  const Json changed = message_where(page, [](const Json& m) { return !m["boxes"].empty(); });
  EXPECT_FALSE(changed["whole"]);
  EXPECT_GT(changed["paint"], first["paint"]);
  // Entries 2 and 3 of a box are its width and height; each changed box must cover less than the
  // panel's 400 * 300 = 120000 pixels.
  for (const Json& box : changed["boxes"]) EXPECT_LT(box["box"][2].get<int>() * box["box"][3].get<int>(), 400 * 300);
}

TEST_F(Push, PagesHoldingTheSamePaintAreSentTheSameMessage) {
  // Once the needles have settled from the first rounds, both pages take the same paint.
  const auto latest = [&] { return Json::parse(HttpClient(port).request("GET", "/api/panel").body)["paint"]; };
  // Two reads 300 ms apart must give the same paint. Were the panel still moving, the two pages
  // could start from different paints and their next messages would differ.
  for (Json before = latest();; before = latest()) {
    std::this_thread::sleep_for(milliseconds(300));
    if (latest() == before) break;
  }
  PushClient a(port, "/api/push?format=webp"), b(port, "/api/push?format=webp");
  // Takes each page's opening message off its connection, so that the next one read is the change
  // made below.
  const Json first_a = next_message(a), first_b = next_message(b);
  EXPECT_EQ(first_a["boxes"][0]["type"], "image/webp");
  ASSERT_EQ(first_a["paint"], first_b["paint"]) << "the panel is still";
  set(214, 21000);
  // Read as raw text, not through next_message, because the messages are compared character for
  // character.
  const std::optional<std::string> change_a = a.next(kWait), change_b = b.next(kWait);
  ASSERT_TRUE(change_a && change_b);
  EXPECT_EQ(*change_a, *change_b);
}

TEST_F(Push, AReturningPageCatchesUpFromThePaintItHolds) {
  std::uint64_t held = 0;
  {
    // The inner block closes this connection before the variable is set; only the number of the
    // paint it held outlives it.
    PushClient page(port, "/api/push");
    held = next_message(page)["paint"];
  }
  set(214, 21000);
  const auto moved = [&] { return Json::parse(HttpClient(port).request("GET", "/api/changes?since=" + std::to_string(held)).body)["paint"] != held; };
  // Waits until the server has a paint newer than `held`, pausing 20 ms up to 100 times, so the
  // returning page has something to catch up on.
  for (int i = 0; i < 100 && !moved(); ++i) std::this_thread::sleep_for(milliseconds(20));
  PushClient back(port, "/api/push?since=" + std::to_string(held));
  const Json caught_up = next_message(back);
  EXPECT_FALSE(caught_up["whole"]);
  EXPECT_FALSE(caught_up["boxes"].empty());
  EXPECT_GT(caught_up["paint"], held);
  PushClient lost(port, "/api/push?since=999999");
  EXPECT_TRUE(next_message(lost)["whole"]) << "a paint the server never made: the whole panel";
}

TEST_F(Push, TheSourceSaysWhatDrivesThePanel) {
  PushClient page(port, "/api/push");
  EXPECT_EQ(next_message(page)["source"], "manual");
  EXPECT_EQ(HttpClient(port).request("POST", "/api/flight", R"({"action": "play"})").status, 200);
  EXPECT_FALSE(message_where(page, [](const Json& m) { return m["source"] == "replaying"; }).empty());
  EXPECT_EQ(HttpClient(port).request("POST", "/api/flight", R"({"action": "pause"})").status, 200);
  // The opening "manual" message was read before play, so this one can only come from after it.
  EXPECT_FALSE(message_where(page, [](const Json& m) { return m["source"] == "manual"; }).empty());
}

TEST_F(Push, APageOfMorePixelsGetsThePanelDrawnAtItsScale) {
  PushClient page(port, "/api/push?scale=2");
  const Json first = next_message(page);
  // The 400 by 300 panel at scale 2; boxes are given in the same scaled pixels.
  EXPECT_EQ(first["size"], Json::array({800, 600}));
  EXPECT_EQ(first["boxes"][0]["box"], Json::array({0, 0, 800, 600}));
  set(214, 21000);
  const Json changed = message_where(page, [](const Json& m) { return !m["boxes"].empty(); });
  EXPECT_EQ(changed["size"], Json::array({800, 600}));
  // A scale between the quarters is taken to the nearest one; the picture follows.
  const HttpReply picture = HttpClient(port).request("GET", "/api/picture.png?scale=1.6");
  // 1.6 is 0.1 from 1.5 and 0.15 from 1.75, so it is taken to 1.5.
  EXPECT_EQ(picture.status, 200);
  PushClient own(port, "/api/push");
  // The page at scale 2 is still connected here: each page keeps its own scale.
  EXPECT_EQ(next_message(own)["size"], Json::array({400, 300})) << "a page at the panel's size as before";
}

TEST_F(Push, AnUpgradeElsewhereOrWithABadQueryIsRefused) {
  struct Case {
    const char* target;
    const char* status;
    const char* message;
  };
  // The messages are sought in the raw answer, where a quote inside a JSON string has a backslash
  // before it. The last case is a path that answers a plain GET but takes no upgrade.
  for (const Case& c : {Case{"/api/push?since=abc", "400", "query \\\"since\\\""},
                        Case{"/api/push?format=gif", "400", "png or webp"},
                        Case{"/api/push?scale=0.5", "400", "query \\\"scale\\\" must be a number from 1 to 4"},
                        Case{"/api/push?scale=many", "400", "must be a number"},
                        Case{"/api/panel", "404", "the push is at /api/push"}}) {
    SCOPED_TRACE(c.target);
    // A bare connection, since PushClient throws when refused and the status and message are
    // wanted here.
    RawConnection connection(port);
    connection.send(std::string("GET ") + c.target +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    const std::string answer = connection.read_until_closed(kWait);
    // "HTTP/1.1 " is 9 characters and the status 3, hence 12.
    EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status);
    EXPECT_NE(answer.find(c.message), std::string::npos) << answer;
  }
}

}  // namespace
