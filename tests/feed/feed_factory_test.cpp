// Which feed a --feed text opens, and every text refused, saying why.
#include "host/feed/feed_factory.h"

#include <gtest/gtest.h>

#include <string>

#include "host/feed/xplane_address.h"
#include "host/feed/xplane_mapping.h"
#include "tests/support/expect_error.h"

namespace {

// The word before the first colon settles the kind; the rows vary the ports and the form of the
// host to show that neither changes it.
TEST(FeedFactory, EachSimulatorHasItsForm) {
  const struct {
    const char* text;
    FeedKind kind;
  } cases[] = {
      {"flightgear:5500", FeedKind::FlightGear},
      {"flightgear:5500:6000@192.168.1.5", FeedKind::FlightGear},
      {"xplane:127.0.0.1", FeedKind::XPlane},
      {"xplane:sim-pc.local:49001", FeedKind::XPlane},
      {"xplane:[::1]", FeedKind::XPlane},
      {"xplane-web:127.0.0.1", FeedKind::XPlaneWeb},
      {"xplane-web:[fe80::1]:8087", FeedKind::XPlaneWeb},
  };
  for (const auto& c : cases) EXPECT_EQ(check_feed_text(c.text), c.kind) << c.text;
}

// Both X-Plane kinds share one parser, which is told the prefix to expect and the port to fall
// back on. Brackets keep an IPv6 address's own colons apart from the one before the port:
// [::1]:9000 gives host ::1 and port 9000.
TEST(FeedFactory, XPlaneListensOn49000AndItsWebApiOn8086UnlessTold) {
  const struct {
    const char* text;
    const char* kind;
    int default_port;
    const char* host;
    int port;
    const char* shown;
  } cases[] = {
      {"xplane:127.0.0.1", "xplane:", kXPlaneUdpPort, "127.0.0.1", 49000, "127.0.0.1:49000"},
      {"xplane:sim-pc:49010", "xplane:", kXPlaneUdpPort, "sim-pc", 49010, "sim-pc:49010"},
      {"xplane-web:localhost", "xplane-web:", kXPlaneWebPort, "localhost", 8086, "localhost:8086"},
      {"xplane-web:[::1]:9000", "xplane-web:", kXPlaneWebPort, "::1", 9000, "[::1]:9000"},
  };
  for (const auto& c : cases) {
    const XPlaneAddress address = parse_xplane_address(c.text, c.kind, c.default_port);
    EXPECT_EQ(address.host, c.host) << c.text;
    EXPECT_EQ(address.port, c.port) << c.text;
    EXPECT_EQ(address.text(), c.shown) << c.text;
  }
}

// Each row pairs a text with words its error must contain. The prefix is matched in its exact
// case, so FlightGear:5500 is refused. An input port left out is one above the first port, which
// for 65535 gives 65536, past the last valid port. Port 0 is in range for FlightGear but not for
// X-Plane, whose range starts at 1.
TEST(FeedFactory, RefusesAnyOtherTextSayingWhy) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"", "expected flightgear:PORT[:INPUT_PORT][@HOST], xplane:HOST[:PORT]"},
      {"5500", "xplane-web:HOST[:PORT] (X-Plane 12's web API, port 8086 by default)"},
      {"FlightGear:5500", "expected flightgear:"},
      {"xplane", "expected flightgear:"},
      {"x-plane:127.0.0.1", "expected flightgear:"},
      {"msfs:127.0.0.1", "expected flightgear:"},
      {"flightgear:x", "'x' is no port (0 to 65535)"},
      {"flightgear:65535", "the input port would be 65536"},
      {"flightgear:5500@", "is no simulator host"},
      {"xplane:", "feed 'xplane:': no host (xplane:HOST or xplane:HOST:PORT)"},
      {"xplane::49000", "no host"},
      {"xplane:127.0.0.1:", "no port after ':'"},
      {"xplane:127.0.0.1:0", "'0' is no port (1 to 65535)"},
      {"xplane:127.0.0.1:65536", "'65536' is no port (1 to 65535)"},
      {"xplane:127.0.0.1:49000:1", "'49000:1' is no port"},
      {"xplane:host/path", "'host/path' is no host name or address"},
      {"xplane:a b", "'a b' is no host name or address"},
      {"xplane:[::1", "an IPv6 address without its closing ]"},
      {"xplane:[]", "'' is no IPv6 address"},
      {"xplane:[::1]8086", "'8086' after the address"},
      {"xplane-web:", "feed 'xplane-web:': no host (xplane-web:HOST or xplane-web:HOST:PORT)"},
      {"xplane-web:127.0.0.1:http", "'http' is no port (1 to 65535)"},
  };
  for (const auto& c : cases) {
    // Puts the row's text into any failure reported from inside expect_error.
    SCOPED_TRACE(c.text);
    expect_error<FeedError>([&] { check_feed_text(c.text); }, c.says, "read");
  }
}

TEST(FeedFactory, OpensEachSimulatorsFeedByItsOwnFile) {
  const struct {
    std::string feed;
    const char* simulator;
  } cases[] = {
      {"flightgear:0", "FlightGear"},
      {"xplane:127.0.0.1:49000", "X-Plane"},
      {"xplane-web:127.0.0.1:1", "X-Plane (web API)"},
  };
  for (const auto& c : cases) {
    // The feed is owned by one pass of the loop, so it is destroyed before the next row opens its
    // own.
    const std::unique_ptr<Feed> feed = open_feed(FeedSettings{c.feed, "", "127.0.0.1", 0.5});
    EXPECT_EQ(feed->description().simulator, c.simulator);
    EXPECT_EQ(feed->description().file, default_feed_file(check_feed_text(c.feed)));
    EXPECT_EQ(feed->timeout(), 0.5);
    // A feed opens without an answer from its simulator and starts out waiting.
    EXPECT_EQ(feed->status().state, FeedStatus::State::Waiting);
  }
  // Each reads its own kind of file, and refuses the other's.
  EXPECT_THROW(open_feed(FeedSettings{"xplane:127.0.0.1", GAUGES_FLIGHTGEAR_PROTOCOL}), XPlaneMappingError);
  // The type of the error shows which reader was given the file: the mapping reader above, the
  // generic protocol reader here.
  EXPECT_THROW(open_feed(FeedSettings{"flightgear:0", GAUGES_XPLANE_MAPPING}), FeedProtocolError);
}

}  // namespace
