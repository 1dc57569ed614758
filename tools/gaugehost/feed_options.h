#pragma once
// The options of a command a simulator can feed: --feed and the simulator's
// address (feed_factory.h), the protocol or mapping file the feed reads, how
// long a silence loses the feed, and --bind, the address the command listens
// on (the feed's, and serve's pages').
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "host/feed/feed_factory.h"

struct FeedOptions {
  std::string feed;      // empty: no feed
  std::string protocol;  // empty: the simulator's own file in feeds/
  double timeout = kDefaultFeedTimeout;
  std::string bind = kLoopbackAddress;
};

// Adds --feed, --protocol (also --mapping), --feed-timeout and --bind; --feed is required when asked.
void add_feed_options(CLI::App& command, FeedOptions& options, bool required = false);

// Opens the feed; a FlightGear feed listens on --bind. Null without --feed.
// Throws FeedError, FeedProtocolError or XPlaneMappingError.
std::unique_ptr<Feed> open_feed(const FeedOptions& options, Feed::Listener listener = nullptr);

// "listening for FlightGear on 127.0.0.1:5500 (protocol ...), answering on port 5501"
std::string feed_banner(const Feed& feed);
