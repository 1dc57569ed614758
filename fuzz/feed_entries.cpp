/*
 * Drives the feed's readers with arbitrary bytes, then passes what they accept to the code that
 * would use it, so that a value which parses but breaks a later step is found too. Two entries
 * parse a configuration text themselves; the other three read messages against a configuration
 * from the project's own files, loaded once and kept between inputs.
 */
#include <string>

#include "fuzz/fuzz_entries.h"
#include "host/feed/feed_protocol.h"
#include "host/feed/feed_record.h"
#include "host/feed/xplane_mapping.h"
#include "host/feed/xplane_packets.h"
#include "host/feed/xplane_web_messages.h"

namespace {

std::string text_of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

const XPlaneMapping& xplane_mapping() {
  static const XPlaneMapping mapping = read_xplane_mapping(GAUGES_XPLANE_MAPPING);
  return mapping;
}

}  // namespace

void fuzz_feed_protocol(std::span<const std::uint8_t> bytes) {
  try {
    const FeedProtocol protocol = parse_feed_protocol(text_of(bytes), "fuzz.xml");
    // One value per declared input field, so a line is formatted for any protocol that parses.
    feed_input_line(protocol.input, std::vector<double>(protocol.input.fields.size(), 1.5));
  } catch (const FeedProtocolError&) {
  }
}

void fuzz_feed_datagram(std::span<const std::uint8_t> bytes) {
  // Read by the protocol FlightGear runs with; each record answered as the feed answers a key event.
  static const FeedProtocol protocol = read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL);
  const std::string datagram = text_of(bytes);
  for_each_feed_record(protocol.output, datagram, [&](RecordProblem problem, const FeedRecord& record) {
    if (problem != RecordProblem::None) return;
    // Sized by the input fields, not the record: with three fields, a record of 5 and 7 is
    // answered with 5, 7, 0, and surplus values are dropped.
    std::vector<double> values(protocol.input.fields.size());
    for (std::size_t i = 0; i < values.size() && i < record.values.size(); ++i) values[i] = record.values[i];
    feed_input_line(protocol.input, values);
  });
}

void fuzz_feed_xplane_mapping(std::span<const std::uint8_t> bytes) {
  try {
    const XPlaneMapping mapping = parse_xplane_mapping(text_of(bytes), "fuzz.json");
    // An accepted mapping must also yield packets: one subscription per dataref, and one write per
    // key event that has a write. converted_by indexes the variables directly, so parsing must
    // have settled its range.
    for (const Dataref& dataref : mapping.datarefs()) xplane_subscribe_packet(30, 0, dataref.path());
    for (const XPlaneKeyEvent& event : mapping.key_events)
      if (event.write) xplane_write_packet(float(mapping.variables[event.converted_by].dataref_value(8192)), event.write->path());
  } catch (const XPlaneMappingError&) {
  }
}

void fuzz_feed_rref_reply(std::span<const std::uint8_t> bytes) {
  // As the feed takes a reply: each pair's value into each variable its index feeds.
  const XPlaneMapping& mapping = xplane_mapping();
  // The outer index is the one a reply carries; each inner list holds the positions in
  // mapping.variables it feeds.
  static const std::vector<std::vector<std::size_t>> readers = mapping.readers();
  std::vector<RrefPair> pairs;
  if (read_rref_reply(text_of(bytes), readers.size(), pairs) != RrefProblem::None) return;
  // at() throws for an index outside the subscriptions, a negative one included, and nothing here
  // catches it, so a pair the reader wrongly let through ends the run.
  for (const RrefPair& pair : pairs)
    for (const std::size_t field : readers.at(std::size_t(pair.index))) (void)mapping.variables[field].raw(pair.value);
}

void fuzz_feed_web_message(std::span<const std::uint8_t> bytes) {
  // The same text goes to both readers, whatever the first one makes of it.
  const std::string text = text_of(bytes);
  XPlaneMessage message;
  // Only the last value of an update is converted; back() needs the check for an empty list.
  if (read_xplane_message(text, message) == XPlaneMessageProblem::None && message.kind == XPlaneMessage::Kind::Update)
    for (const XPlaneMessage::Values& update : message.data)
      if (!update.values.empty()) (void)xplane_mapping().variables.front().raw(update.values.back());
  std::string problem;
  if (const std::optional<XPlaneLookup> found = read_xplane_lookup(text, "sim/cockpit2/controls/speedbrake_ratio", problem))
    xplane_set_message(1, found->id, std::nullopt, 0.5);
}
