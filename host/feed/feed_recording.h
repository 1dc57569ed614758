#pragma once
// A live feed written as a recorded flight (flight_recording.h): a header that
// names each output field by its catalogue name, then one row a record, at its
// time from the first record. The file never grows past what a recording may
// hold (kFlightRecordingMaxRows, kFlightRecordingMaxBytes): the writer says it
// is full instead of writing a file that replay would refuse.
#include <cstddef>
#include <cstdint>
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

  // `seconds` counts from the first record, which the caller makes 0.
  Take take(const FeedRecord& record, double seconds);

  std::size_t rows() const { return rows_; }
  double last_time() const { return last_time_; }
  bool full() const { return full_; }

 private:
  std::ostream& out_;
  std::uintmax_t bytes_ = 0;
  std::size_t rows_ = 0;
  double last_time_ = 0;
  bool full_ = false;
};
