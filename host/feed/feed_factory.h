#pragma once
// Opens a feed from its --feed text:
//   flightgear:PORT[:INPUT_PORT][@HOST]  FlightGear's generic protocol over UDP (flightgear_feed.h)
//   xplane:HOST[:PORT]                   X-Plane's UDP interface, port 49000 by default (xplane_udp_feed.h)
//   xplane-web:HOST[:PORT]               X-Plane 12's web API, port 8086 by default (xplane_web_feed.h)
#include <memory>
#include <string>

#include "host/feed/feed.h"

enum class FeedKind { FlightGear, XPlane, XPlaneWeb };

// Which feed the text names; throws FeedError, naming the forms, for any other
// text and for an address in one of the forms that cannot be.
FeedKind check_feed_text(const std::string& text);

struct FeedSettings {
  std::string feed;           // the --feed text
  std::string file;           // the protocol or mapping file; empty: the simulator's own in feeds/
  std::string bind = kLoopbackAddress;  // where a FlightGear feed listens
  double timeout = kDefaultFeedTimeout;
};

// The file a feed reads when none is given.
std::string default_feed_file(FeedKind kind);

// Throws FeedError, FeedProtocolError or XPlaneMappingError.
std::unique_ptr<Feed> open_feed(const FeedSettings& settings, Feed::Listener listener = nullptr);
