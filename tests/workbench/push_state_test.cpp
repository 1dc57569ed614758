// The panel's state pushed beside its paints to a page that takes it (a
// workbench page): the variables, failures, flight and the log's latest entry,
// whenever they change, so the page asks for none of them again and again. A
// display, which does not take it, is sent paints only.
#include <chrono>
#include <functional>
#include <optional>

#include "host/json/number_json.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

using std::chrono::milliseconds;

// The next state message the page is sent within five seconds that satisfies `wanted`; null if none.
Json state_where(PushClient& page, const std::function<bool(const Json&)>& wanted) {
  const auto until = std::chrono::steady_clock::now() + milliseconds(5000);
  while (std::chrono::steady_clock::now() < until) {
    const std::optional<std::string> text = page.next(milliseconds(1000));
    if (!text) continue;
    const Json message = Json::parse(*text);
    if (message.contains("state") && wanted(message["state"])) return message["state"];
  }
  return nullptr;
}

bool system_failed(const Json& state, int system) {
  const Json* s = find_by(state["failures"]["systems"], "system", system);
  return s != nullptr && (*s)["failed"].get<bool>();
}

double value_of(const Json& state, int id) {
  const Json* v = find_by(state["values"], "id", id);
  return v != nullptr ? number_from_json((*v)["value"]) : -1;
}

TEST_F(ServedPanel, AWorkbenchPageIsPushedThePanelsStateAsItChanges) {
  PushClient page(port, "/api/push?state=1");
  const Json first = state_where(page, [](const Json&) { return true; });
  ASSERT_FALSE(first.is_null()) << "no state came";
  EXPECT_TRUE(first["flight"].is_object());
  EXPECT_FALSE(first["failures"]["systems"].empty());
  HttpClient client(port);
  ASSERT_EQ(client.request("POST", "/api/variables", R"({"id": 214, "value": 12345})").status, 200);
  EXPECT_FALSE(state_where(page, [](const Json& s) { return value_of(s, 214) == 12345; }).is_null());
  ASSERT_EQ(client.request("POST", "/api/failures", R"({"system": 2, "failed": true})").status, 200);
  const Json failed = state_where(page, [](const Json& s) { return system_failed(s, 2); });
  ASSERT_FALSE(failed.is_null());
  EXPECT_GT(failed["events"].get<std::uint64_t>(), 0u);
  ASSERT_EQ(client.request("POST", "/api/flight", R"({"action": "seek", "time": 1.5})").status, 200);
  EXPECT_FALSE(state_where(page, [](const Json& s) { return s["flight"]["time"] == 1.5; }).is_null());
}

TEST_F(ServedPanel, ADisplayIsPushedPaintsOnly) {
  PushClient display(port, "/api/push");
  ASSERT_EQ(HttpClient(port).request("POST", "/api/variables", R"({"id": 214, "value": 12345})").status, 200);
  int paints = 0;
  for (int i = 0; i < 20; ++i) {
    const std::optional<std::string> text = display.next(milliseconds(300));
    if (!text) break;
    const Json message = Json::parse(*text);
    EXPECT_FALSE(message.contains("state")) << *text;
    paints += message.contains("paint") ? 1 : 0;
  }
  EXPECT_GT(paints, 0);
}

TEST_F(ServedPanel, APushQueryOfAnotherStateIsRefused) {
  EXPECT_THROW(PushClient(port, "/api/push?state=2"), std::runtime_error);
}

}  // namespace
