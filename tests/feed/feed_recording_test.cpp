// A feed written as a recorded flight reads back as the records it took, and
// never grows into a file replay would refuse.
#include "host/feed/feed_recording.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <streambuf>

#include "host/run/flight_recording.h"

namespace {

FeedProtocolSide two_fields() { return {",", "\n", {{"bank", 80}, {"altitude", 74}}}; }

TEST(FeedRecording, ReadsBackAsTheRecordsAtTheirTimes) {
  std::ostringstream out;
  FeedRecordingWriter writer(two_fields(), out);
  EXPECT_EQ(writer.take({{-0.918, 2886.8}}, 0), FeedRecordingWriter::Take::Written);
  EXPECT_EQ(writer.take({{0.1 + 0.2, 2900}}, 0.0333333333), FeedRecordingWriter::Take::Written);
  EXPECT_EQ(writer.take({{5, 5}}, 0.03333333), FeedRecordingWriter::Take::SameTime);  // to the microsecond
  EXPECT_EQ(writer.take({{7, 3100}}, 2.5), FeedRecordingWriter::Take::Written);
  EXPECT_EQ(writer.rows(), 3u);

  const FlightRecording recording = parse_flight_recording(out.str(), "written");
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "time,bank,altitude");
  ASSERT_EQ(recording.rows(), 3u);
  EXPECT_DOUBLE_EQ(recording.end(), 2.5);
  Simulation simulation;
  recording.apply(0.033333, simulation, nullptr);
  EXPECT_EQ(simulation.get(80), 0.1 + 0.2);  // every digit kept
  EXPECT_EQ(simulation.get(74), 2900);
}

TEST(FeedRecording, IsFullAtTheRowsARecordingMayHold) {
  struct Discard : std::streambuf {
    int_type overflow(int_type c) override { return c; }
  } discard;
  std::ostream out(&discard);
  FeedRecordingWriter writer({",", "\n", {{"bank", 80}}}, out);
  for (std::size_t i = 0; i < kFlightRecordingMaxRows; ++i) ASSERT_EQ(writer.take({{1}}, double(i)), FeedRecordingWriter::Take::Written);
  EXPECT_EQ(writer.take({{1}}, 1e7), FeedRecordingWriter::Take::Full);
  EXPECT_TRUE(writer.full());
  EXPECT_EQ(writer.rows(), kFlightRecordingMaxRows);
}

}  // namespace
