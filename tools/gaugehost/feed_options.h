#pragma once
// The options of a command a simulator can feed: --feed flightgear:PORT, the
// protocol file both sides read, and how long a silence loses the feed.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "host/feed/simulator_feed.h"

struct FeedOptions {
  std::string feed;  // empty: no feed
  std::string protocol = GAUGES_FLIGHTGEAR_PROTOCOL;
  double timeout = kDefaultFeedTimeout;
};

// Adds --feed, --protocol and --feed-timeout; --feed is required when asked.
void add_feed_options(CLI::App& command, FeedOptions& options, bool required = false);

// Opens the feed on the address given (the command's --bind, loopback by
// default); null without --feed. Throws FeedError or FeedProtocolError.
std::unique_ptr<SimulatorFeed> open_feed(const FeedOptions& options, const std::string& bind,
                                         SimulatorFeed::Listener listener = nullptr);

// "listening for FlightGear on 127.0.0.1:5500 (protocol ...), answering on port 5501"
std::string feed_banner(const SimulatorFeed& feed, const std::string& bind);
