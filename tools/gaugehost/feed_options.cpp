/*
 * Carries the feed options from the command line to a running SimulatorFeed. add_feed_options
 * binds them to the caller's FeedOptions, which must therefore outlive parsing, and tests the
 * address as arguments are read. open_feed parses the same text again, adds the bind address and
 * builds the feed, whose own port numbers feed_banner then prints.
 */
#include "tools/gaugehost/feed_options.h"

#include "tools/gaugehost/finite_number.h"

void add_feed_options(CLI::App& command, FeedOptions& options, bool required) {
  CLI::Option* feed = command.add_option(
      "--feed", options.feed,
      "take the simulation live from FlightGear: flightgear:PORT, its clicks answered on PORT + 1, or "
      "flightgear:PORT:INPUT_PORT");
  // Read at once, so a feed that could never be opened is a bad argument, known before the work.
  feed->check(CLI::Validator(
      [](std::string& text) {
        // CLI11 takes an empty string as acceptance and any other text as the refusal, so the
        // error's message is returned and the parsed address is dropped.
        try {
          parse_feed_address(text);
        } catch (const FeedError& e) {
          return std::string(e.what());
        }
        return std::string();
      },
      "flightgear:PORT[:INPUT_PORT]"));
  if (required) feed->required();
  command.add_option("--protocol", options.protocol,
                     "the generic protocol file FlightGear runs with (default: the source tree's "
                     "feeds/flightgear/gaugehost.xml)");
  command
      .add_option("--feed-timeout", options.timeout,
                  "seconds without a record before the feed shows as lost (default 1)")
      ->check(FiniteNumber(0.05, 3600.0));
}

std::unique_ptr<SimulatorFeed> open_feed(const FeedOptions& options, const std::string& bind,
                                         SimulatorFeed::Listener listener) {
  if (options.feed.empty()) return nullptr;
  FeedAddress address = parse_feed_address(options.feed);
  address.bind = bind;
  // The protocol file is read here, so a bad one fails when the feed opens, not while arguments
  // are parsed.
  return std::make_unique<SimulatorFeed>(read_feed_protocol(options.protocol), address, options.timeout,
                                         std::move(listener));
}

std::string feed_banner(const SimulatorFeed& feed, const std::string& bind) {
  return "listening for FlightGear on " + bind + ":" + std::to_string(feed.port()) + " (protocol " +
         feed.protocol().source + "), answering on port " + std::to_string(feed.input_port());
}
