#pragma once
// Opens a feed from its --feed text:
//   flightgear:PORT[:INPUT_PORT][@HOST]  FlightGear's generic protocol over UDP (flightgear_feed.h)
#include <memory>
#include <string>

#include "host/feed/feed.h"

enum class FeedKind { FlightGear };

// Which feed the text names; throws FeedError, naming the forms, for any other
// text and for an address in one of the forms that cannot be.
FeedKind check_feed_text(const std::string& text);

struct FeedSettings {
  std::string feed;           // the --feed text
  std::string file;           // the protocol or mapping file; empty: the simulator's own in feeds/
  std::string bind = "127.0.0.1";  // where a FlightGear feed listens
  double timeout = kDefaultFeedTimeout;
};

// The file a feed reads when none is given.
std::string default_feed_file(FeedKind kind);

// Throws FeedError or FeedProtocolError.
std::unique_ptr<Feed> open_feed(const FeedSettings& settings, Feed::Listener listener = nullptr);
