#include "host/feed/feed_factory.h"

#include <string_view>

#include "host/feed/flightgear_feed.h"

namespace {

constexpr std::string_view kFlightGear = "flightgear:";

}  // namespace

FeedKind check_feed_text(const std::string& text) {
  if (std::string_view(text).starts_with(kFlightGear)) {
    parse_flightgear_address(text);
    return FeedKind::FlightGear;
  }
  throw FeedError("feed '" + text + "': expected flightgear:PORT[:INPUT_PORT][@HOST]");
}

std::string default_feed_file(FeedKind) { return GAUGES_FLIGHTGEAR_PROTOCOL; }

std::unique_ptr<Feed> open_feed(const FeedSettings& settings, Feed::Listener listener) {
  const FeedKind kind = check_feed_text(settings.feed);
  FlightGearAddress address = parse_flightgear_address(settings.feed);
  address.bind = settings.bind;
  const std::string file = settings.file.empty() ? default_feed_file(kind) : settings.file;
  return std::make_unique<FlightGearFeed>(read_feed_protocol(file), address, settings.timeout, std::move(listener));
}
