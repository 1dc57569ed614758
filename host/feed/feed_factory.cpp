/*
 * Turns a --feed text into an open feed. check_feed_text() picks the kind by the text's prefix and
 * parses the address only so that a bad one throws; open_feed() calls it first, settles which file
 * to read, then parses the address again to build the feed with it. Nothing is kept between calls.
 */
#include "host/feed/feed_factory.h"

#include <string_view>

#include "host/feed/flightgear_feed.h"
#include "host/feed/xplane_udp_feed.h"
#include "host/feed/xplane_web_feed.h"

namespace {

constexpr std::string_view kFlightGear = "flightgear:";
// The colon is part of the prefix, so xplane-web:HOST does not match this one and the order of the
// tests does not matter.
constexpr std::string_view kXPlane = "xplane:";
constexpr std::string_view kXPlaneWeb = "xplane-web:";

}  // namespace

FeedKind check_feed_text(const std::string& text) {
  const std::string_view view = text;
  if (view.starts_with(kFlightGear)) {
    parse_flightgear_address(text);
    return FeedKind::FlightGear;
  }
  if (view.starts_with(kXPlane)) {
    parse_xplane_address(text, kXPlane, kXPlaneUdpPort);
    return FeedKind::XPlane;
  }
  if (view.starts_with(kXPlaneWeb)) {
    parse_xplane_address(text, kXPlaneWeb, kXPlaneWebPort);
    return FeedKind::XPlaneWeb;
  }
  throw FeedError("feed '" + text +
                  "': expected flightgear:PORT[:INPUT_PORT][@HOST], xplane:HOST[:PORT] (X-Plane's UDP, port 49000 "
                  "by default) or xplane-web:HOST[:PORT] (X-Plane 12's web API, port 8086 by default)");
}

std::string default_feed_file(FeedKind kind) {
  // Both X-Plane kinds read the same mapping file.
  return kind == FeedKind::FlightGear ? GAUGES_FLIGHTGEAR_PROTOCOL : GAUGES_XPLANE_MAPPING;
}

std::unique_ptr<Feed> open_feed(const FeedSettings& settings, Feed::Listener listener) {
  const FeedKind kind = check_feed_text(settings.feed);
  const std::string file = settings.file.empty() ? default_feed_file(kind) : settings.file;
  switch (kind) {
    case FeedKind::FlightGear: {
      FlightGearAddress address = parse_flightgear_address(settings.feed);
      // The text has no place for the listening address, so it comes from the settings.
      address.bind = settings.bind;
      return std::make_unique<FlightGearFeed>(read_feed_protocol(file), address, settings.timeout, std::move(listener));
    }
    case FeedKind::XPlane:
      return std::make_unique<XPlaneUdpFeed>(read_xplane_mapping(file),
                                             parse_xplane_address(settings.feed, kXPlane, kXPlaneUdpPort),
                                             settings.timeout, std::move(listener));
    case FeedKind::XPlaneWeb:
      return std::make_unique<XPlaneWebFeed>(read_xplane_mapping(file),
                                             parse_xplane_address(settings.feed, kXPlaneWeb, kXPlaneWebPort),
                                             settings.timeout, std::move(listener));
  }
  // Reached only by a kind outside the enum, since each case above returns.
  throw FeedError("feed '" + settings.feed + "': no such feed");
}
