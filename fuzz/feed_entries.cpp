/*
 * Runs the protocol reader and the datagram reader on arbitrary bytes, then passes what they
 * accept to feed_input_line, so that building a reply is exercised too.
 */
#include <string>

#include "fuzz/fuzz_entries.h"
#include "host/feed/feed_protocol.h"
#include "host/feed/feed_record.h"

namespace {

std::string text_of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

void fuzz_feed_protocol(std::span<const std::uint8_t> bytes) {
  try {
    const FeedProtocol protocol = parse_feed_protocol(text_of(bytes), "fuzz.xml");
    // One value per input field, so the line is built with matching counts even when the protocol
    // has no input fields.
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
    // Sized by the input fields, not by the record: with three fields and the record values 7 and
    // 8, the reply gets 7, 8, 0, and surplus record values are dropped.
    std::vector<double> values(protocol.input.fields.size());
    for (std::size_t i = 0; i < values.size() && i < record.values.size(); ++i) values[i] = record.values[i];
    feed_input_line(protocol.input, values);
  });
}
