#include "host/feed/feed_recording.h"

#include <charconv>
#include <cmath>
#include <string>

#include "host/run/flight_recording.h"

namespace {

// The shortest text that reads back as the same number.
void append_number(std::string& text, double value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, error == std::errc() ? end : digits);
}

// Time to the microsecond: finer than any simulator's rate, and what is written is what is compared.
double to_microsecond(double seconds) { return std::round(seconds * 1e6) / 1e6; }

}  // namespace

FeedRecordingWriter::FeedRecordingWriter(const FeedProtocolSide& output, std::ostream& out) : out_(out) {
  std::string header = "time";
  for (const FeedField& field : output.fields) header += "," + field.name;
  header += "\n";
  out_ << header;
  bytes_ = header.size();
}

FeedRecordingWriter::Take FeedRecordingWriter::take(const FeedRecord& record, double seconds) {
  const double time = to_microsecond(seconds);
  if (rows_ > 0 && time <= last_time_) return Take::SameTime;
  std::string row;
  append_number(row, time);
  for (const double value : record.values) {
    row += ',';
    append_number(row, value);
  }
  row += '\n';
  if (full_ || rows_ >= kFlightRecordingMaxRows || bytes_ + row.size() > kFlightRecordingMaxBytes) {
    full_ = true;
    return Take::Full;
  }
  out_ << row;
  bytes_ += row.size();
  ++rows_;
  last_time_ = time;
  return Take::Written;
}
