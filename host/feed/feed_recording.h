#pragma once
// A live feed written as a recorded flight (flight_recording.h): a header that
// names each output field by its catalogue name, then one row a record, at its
// time from the first record. The file never grows past what a recording may
// hold (kFlightRecordingMaxRows, kFlightRecordingMaxBytes): the writer says it
// is full instead of writing a file that replay would refuse.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>

#include "host/feed/feed_protocol.h"
#include "host/feed/feed_record.h"

class FeedRecordingWriter {
 public:
  enum class Take {
    Written,   // a row
    SameTime,  // skipped: not later than the last row (times rise strictly)
    Full,      // skipped: the file holds all a recording may
  };

  // Writes the header at once.
  FeedRecordingWriter(const FeedProtocolSide& output, std::ostream& out);

  // `seconds` from any fixed moment; the first record taken is the recording's 0.
  Take take(const FeedRecord& record, double seconds);

  std::size_t rows() const { return rows_; }
  double last_time() const { return last_time_; }
  bool full() const { return full_; }

 private:
  std::ostream& out_;
  std::optional<double> first_;  // the time the first record was taken at
  std::uintmax_t bytes_ = 0;
  std::size_t rows_ = 0;
  double last_time_ = 0;
  bool full_ = false;
};
