// No one client can hold every connection: past its address's share, or past
// the server's, a new connection or push is answered 503 with when to try again
// and which bound it met, while every other client is still served. Other
// client machines are played by other loopback addresses.
#include <chrono>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kWait(5000);

std::string upgrade_request(const std::string& target) {
  return "GET " + target +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// A 503 that says when to try again and, as JSON, which bound was met.
void expect_busy(const std::string& answer, const std::string& message, const HttpLimits& limits) {
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 503") << answer.substr(0, 300);
  EXPECT_NE(answer.find("\r\nRetry-After: " + std::to_string(limits.retry_after.count()) + "\r\n"), std::string::npos);
  EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos);
  const std::size_t body = answer.find("\r\n\r\n");
  ASSERT_NE(body, std::string::npos);
  const Json error = Json::parse(answer.substr(body + 4), nullptr, false);
  ASSERT_TRUE(error.is_object()) << answer;
  EXPECT_NE(error.value("error", "").find(message), std::string::npos) << error.dump();
}

int status_from(int port, const std::string& address, const std::string& path) {
  return HttpClient(port, milliseconds(2000), address).request("GET", path).status;
}

// Whether a page at `address` is let in to the push and sent the panel.
bool push_taken(int port, const std::string& address) {
  try {
    PushClient page(port, "/api/push", address);
    return page.next(kWait).has_value();
  } catch (const std::runtime_error&) {
    return false;
  }
}

// 8 connections, 3 to an address; 4 pushes, 2 to an address; the host's own
// deadlines, which no check here waits for. Every client here is loopback.
constexpr HttpLimits kSmallCaps{.connections = 8, .connections_per_address = 3, .pushes = 4, .pushes_per_address = 2};

struct Crowd {
  const char* name;
  std::vector<std::string> holders;  // the address of each connection or push held
  std::string newcomer;
  std::string message;
};

std::string crowd_name(const testing::TestParamInfo<Crowd>& info) { return info.param.name; }
void PrintTo(const Crowd& crowd, std::ostream* out) { *out << crowd.name; }

class ConnectionsPastABound : public ServedPanel, public testing::WithParamInterface<Crowd> {
 protected:
  ConnectionsPastABound() : ServedPanel(kSmallCaps) {}
};

TEST_P(ConnectionsPastABound, AreAnswered503AtOnceUntilAPlaceIsFree) {
  const Crowd& crowd = GetParam();
  std::vector<std::unique_ptr<RawConnection>> held;
  for (const std::string& address : crowd.holders) held.push_back(std::make_unique<RawConnection>(port, address));
  {
    SCOPED_TRACE("answered before the request is read");
    RawConnection silent(port, crowd.newcomer);
    expect_busy(silent.read_until_closed(kWait), crowd.message, limits);
  }
  {
    SCOPED_TRACE("a client that sends its request at once, as a browser does");
    RawConnection asking(port, crowd.newcomer);
    asking.send("GET /api/panel HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    expect_busy(asking.read_until_closed(kWait), crowd.message, limits);
  }
  held.pop_back();
  EXPECT_TRUE(eventually([&] { return status_from(port, crowd.newcomer, "/api/panel") == 200; }, kWait));
}

INSTANTIATE_TEST_SUITE_P(
    Caps, ConnectionsPastABound,
    testing::Values(Crowd{"OneAddress", {"127.0.0.2", "127.0.0.2", "127.0.0.2"}, "127.0.0.2",
                          "this address holds 3 connections"},
                    Crowd{"TheServer",
                          {"127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3", "127.0.0.3", "127.0.0.4",
                           "127.0.0.4"},
                          "127.0.0.5",
                          "the server holds 8 connections"}),
    crowd_name);

class PushesPastABound : public ServedPanel, public testing::WithParamInterface<Crowd> {
 protected:
  PushesPastABound() : ServedPanel(kSmallCaps) {}
};

TEST_P(PushesPastABound, AreAnswered503WhileRequestsAreServed) {
  const Crowd& crowd = GetParam();
  std::vector<std::unique_ptr<PushClient>> held;
  for (const std::string& address : crowd.holders)
    held.push_back(std::make_unique<PushClient>(port, "/api/push", address));
  RawConnection upgrade(port, crowd.newcomer);
  upgrade.send(upgrade_request("/api/push"));
  expect_busy(upgrade.read_until_closed(kWait), crowd.message, limits);
  HttpClient client(port, kWait, crowd.newcomer);
  EXPECT_EQ(client.request("GET", "/api/panel").status, 200) << "the pushes leave room for requests";
  EXPECT_EQ(client.request("GET", "/display").status, 200);
  held.pop_back();
  EXPECT_TRUE(eventually([&] { return push_taken(port, crowd.newcomer); }, kWait));
}

INSTANTIATE_TEST_SUITE_P(Caps, PushesPastABound,
                         testing::Values(Crowd{"OneAddress", {"127.0.0.2", "127.0.0.2"}, "127.0.0.2",
                                               "this address holds 2 pushes"},
                                         Crowd{"TheServer", {"127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3"},
                                               "127.0.0.4", "the server holds 4 pushes"}),
                         crowd_name);

// Served with the host's own limits.
class DefaultCaps : public ServedPanel {
 protected:
  DefaultCaps() : ServedPanel(HttpLimits{}) {}
};

// Clients each within their share fill the server: its bound in all is met, not any address's.
TEST_F(DefaultCaps, ClientsWithinTheirSharesFillTheServerToItsBound) {
  std::vector<std::unique_ptr<RawConnection>> held;
  for (std::size_t i = 0; i < limits.connections; ++i)
    held.push_back(std::make_unique<RawConnection>(
        port, "127.0.1." + std::to_string(1 + i / limits.connections_per_address)));
  const std::string newcomer = "127.0.2.1";
  {
    RawConnection refused(port, newcomer);
    expect_busy(refused.read_until_closed(kWait), "the server holds " + std::to_string(limits.connections) + " connections",
                limits);
  }
  EXPECT_EQ(status_from(port, kClientAddress, "/api/panel"), 503) << "an address holding none waits too";
  held.pop_back();
  EXPECT_TRUE(eventually([&] { return status_from(port, newcomer, "/api/panel") == 200; }, kWait));
}

TEST_F(DefaultCaps, AClientHoldingAllItMayLeavesACockpitWorking) {
  // One address opens idle pushes and never reads them: it holds its share, and no more.
  std::vector<std::unique_ptr<PushClient>> idle;
  std::size_t refused = 0;
  for (std::size_t i = 0; i < limits.connections_per_address + 8; ++i) {
    try {
      idle.push_back(std::make_unique<PushClient>(port, "/api/push", "127.0.0.2"));
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("503"), std::string::npos) << e.what();
      ++refused;
    }
  }
  EXPECT_EQ(idle.size(), limits.pushes_per_address);
  EXPECT_EQ(refused, limits.connections_per_address + 8 - limits.pushes_per_address);
  // A workbench and four displays on another machine.
  std::vector<std::unique_ptr<PushClient>> pages;
  for (int i = 0; i < 5; ++i) pages.push_back(std::make_unique<PushClient>(port, "/api/push", "127.0.0.3"));
  for (auto& page : pages) EXPECT_TRUE(page->next(kWait).has_value());
  EXPECT_EQ(status_from(port, "127.0.0.3", "/"), 200);
  EXPECT_EQ(status_from(port, "127.0.0.3", "/display"), 200);
  EXPECT_EQ(status_from(port, "127.0.0.3", "/api/panel"), 200);
}

}  // namespace
