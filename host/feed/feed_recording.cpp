/*
 * Turns feed records into the text of a recording: each row is built and measured before the sink
 * sees it, and counted only afterwards.
 */
#include "host/feed/feed_recording.h"

#include <cmath>
#include <string>
#include <utility>

#include "host/run/flight_recording.h"

namespace {

// Time to the microsecond: finer than any simulator's rate, and what is written is what is compared.
double to_microsecond(double seconds) { return std::round(seconds * 1e6) / 1e6; }

}  // namespace

FeedRecordingWriter::FeedRecordingWriter(const FeedProtocolSide& output, Sink sink) : sink_(std::move(sink)) {
  std::string header = "time";
  for (const FeedField& field : output.fields) header += "," + field.name;
  header += "\n";
  sink_(header);
  bytes_ = header.size();
}

FeedRecordingWriter::Take FeedRecordingWriter::take(const FeedRecord& record, double seconds) {
  if (!first_) first_ = seconds;
  const double time = to_microsecond(seconds - *first_);
  // Compared after rounding: 0.0000014 s following a row at 0.000001 rounds to that same
  // microsecond and is skipped.
  if (rows_ > 0 && time <= last_time_) return Take::SameTime;
  std::string row = feed_number(time);
  for (const double value : record.values) row += "," + feed_number(value);
  row += '\n';
  // full_ latches, so a shorter row cannot slip in after a longer one was refused.
  if (full_ || rows_ >= kFlightRecordingMaxRows || bytes_ + row.size() > kFlightRecordingMaxBytes) {
    full_ = true;
    return Take::Full;
  }
  // The sink goes first: if it throws, the counters still describe what it kept.
  sink_(row);
  bytes_ += row.size();
  ++rows_;
  last_time_ = time;
  return Take::Written;
}
