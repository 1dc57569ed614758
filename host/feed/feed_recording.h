#pragma once
// A live feed written as a recorded flight (flight_recording.h): a header that
// names each output field by its catalogue name, then one row a record, at its
// time from the first record. The file never grows past what a recording may
// hold (kFlightRecordingMaxRows, kFlightRecordingMaxBytes): the writer says it
// is full instead of writing a file that replay would refuse.
//
// The header and each row go to the sink in one piece as they are made, so a
// sink that writes each piece whole or not at all (replacement_file.h) holds
// whole rows only, and a failure is known with the row that met it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "host/feed/feed_protocol.h"
#include "host/feed/feed_record.h"

class FeedRecordingWriter {
 public:
  enum class Take {
    Written,   // a row
    SameTime,  // skipped: not later than the last row (times rise strictly)
    Full,      // skipped: the file holds all a recording may
  };

  // Takes a piece of the file whole, or throws and keeps nothing of it.
  using Sink = std::function<void(std::string_view piece)>;

  // Writes the header at once.
  FeedRecordingWriter(const FeedProtocolSide& output, Sink sink);

  // `seconds` from any fixed moment; the first record taken is the recording's 0.
  // What the sink throws passes through, the row not counted.
  Take take(const FeedRecord& record, double seconds);

  std::size_t rows() const { return rows_; }
  double last_time() const { return last_time_; }
  bool full() const { return full_; }

 private:
  Sink sink_;
  std::optional<double> first_;  // the time the first record was taken at
  std::uintmax_t bytes_ = 0;
  std::size_t rows_ = 0;
  double last_time_ = 0;
  bool full_ = false;
};
