#pragma once
// The records a simulator sends as text, one a line: the protocol's output
// fields in order, joined by its field separator. A datagram may hold several
// lines; each is a record of its own.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/feed/feed_protocol.h"

// A datagram longer than this is dropped whole: no record of ours is near it.
inline constexpr std::size_t kFeedMaxDatagram = 4096;

// Why a line is not a record.
enum class RecordProblem { None, FieldCount, NotANumber, TooLong };
const char* record_problem_text(RecordProblem problem);  // "a wrong number of fields", ...
inline constexpr RecordProblem kRecordProblems[] = {RecordProblem::FieldCount, RecordProblem::NotANumber,
                                                    RecordProblem::TooLong};

// One record: a value for each output field, in the protocol's order, each a
// finite number.
struct FeedRecord {
  std::vector<double> values;
};

// Reads one line (its line separator already taken off) into `record`.
RecordProblem parse_feed_record(const FeedProtocolSide& output, std::string_view line, FeedRecord& record);

// Calls `take` for every line of a datagram, with the record or the problem;
// a datagram past kFeedMaxDatagram is one TooLong problem.
template <typename Take>
void for_each_feed_record(const FeedProtocolSide& output, std::string_view datagram, Take&& take) {
  if (datagram.size() > kFeedMaxDatagram) {
    FeedRecord none;
    take(RecordProblem::TooLong, none);
    return;
  }
  const std::string_view separator = output.line_separator.empty() ? std::string_view("\n") : output.line_separator;
  FeedRecord record;
  while (!datagram.empty()) {
    const std::size_t end = datagram.find(separator);
    const std::string_view line = datagram.substr(0, end);
    datagram = end == std::string_view::npos ? std::string_view() : datagram.substr(end + separator.size());
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
    take(parse_feed_record(output, line, record), record);
  }
}

// The shortest text that reads back as the same number, as the feed writes numbers.
std::string feed_number(double value);

// The line the host sends the simulator: the input fields' values in order,
// joined and ended by the input side's separators.
std::string feed_input_line(const FeedProtocolSide& input, const std::vector<double>& values);
