/*
 * Binds the feed options to a FeedOptions and later opens the feed they describe. CLI11 keeps
 * references to the struct's fields and fills them while parsing, so the struct must outlive the
 * parse, and open_feed must be called only after it.
 */
#include "tools/gaugehost/feed_options.h"

#include "tools/gaugehost/finite_number.h"

void add_feed_options(CLI::App& command, FeedOptions& options, bool required) {
  CLI::Option* feed = command.add_option(
      "--feed", options.feed,
      "take the simulation live from a simulator: flightgear:PORT (its clicks answered on PORT + 1, or "
      "flightgear:PORT:INPUT_PORT; @HOST after either hears that host alone), xplane:HOST[:PORT] (X-Plane's UDP, "
      "port 49000 by default) or xplane-web:HOST[:PORT] (X-Plane 12's web API, port 8086 by default)");
  // Read at once, so a feed that could never be opened is a bad argument, known before the work.
  feed->check(CLI::Validator(
      [](std::string& text) {
        // CLI11 reads an empty string from a validator as acceptance and other text as the
        // refusal, so a FeedError becomes its message here.
        try {
          check_feed_text(text);
        } catch (const FeedError& e) {
          return std::string(e.what());
        }
        return std::string();
      },
      "flightgear:PORT[:INPUT_PORT][@HOST] | xplane:HOST[:PORT] | xplane-web:HOST[:PORT]"));
  if (required) feed->required();
  command.add_option("--protocol,--mapping", options.protocol,
                     "the file the feed reads: FlightGear's generic protocol file (default: the source tree's "
                     "feeds/flightgear/gaugehost.xml) or X-Plane's mapping file (default: feeds/xplane/gaugehost.json)");
  // A timeout of 0 is refused while parsing, so a value given here reaches open_feed as at least
  // 0.05 seconds.
  command
      .add_option("--feed-timeout", options.timeout,
                  "seconds without a record before the feed shows as lost (default 1)")
      ->check(FiniteNumber(0.05, 3600.0));
  command.add_option("--bind", options.bind,
                     std::string("address to listen on (default ") + kLoopbackAddress +
                         ", this machine only): a FlightGear feed's, and serve's pages'");
}

std::unique_ptr<Feed> open_feed(const FeedOptions& options, Feed::Listener listener) {
  // Without --feed the result is null, so a caller must test it before passing the feed to
  // feed_banner.
  if (options.feed.empty()) return nullptr;
  return open_feed(FeedSettings{options.feed, options.protocol, options.bind, options.timeout}, std::move(listener));
}

std::string feed_banner(const Feed& feed) { return feed.description().banner; }
