// A feed written as a recorded flight reads back as the records it took, and
// never grows into a file replay would refuse.
#include "host/feed/feed_recording.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "host/run/flight_recording.h"

namespace {

FeedProtocolSide two_fields() { return {",", "\n", {{"bank", 80}, {"altitude", 74}}}; }

TEST(FeedRecording, ReadsBackAsTheRecordsAtTheirTimes) {
  std::string out;
  FeedRecordingWriter writer(two_fields(), [&](std::string_view piece) { out += piece; });
  EXPECT_EQ(writer.take({{-0.918, 2886.8}}, 0), FeedRecordingWriter::Take::Written);
  EXPECT_EQ(writer.take({{0.1 + 0.2, 2900}}, 0.0333333333), FeedRecordingWriter::Take::Written);
  EXPECT_EQ(writer.take({{5, 5}}, 0.03333333), FeedRecordingWriter::Take::SameTime);  // to the microsecond
  EXPECT_EQ(writer.take({{7, 3100}}, 2.5), FeedRecordingWriter::Take::Written);
  EXPECT_EQ(writer.rows(), 3u);

  const FlightRecording recording = parse_flight_recording(out, "written");
  EXPECT_EQ(out.substr(0, out.find('\n')), "time,bank,altitude");
  ASSERT_EQ(recording.rows(), 3u);
  EXPECT_DOUBLE_EQ(recording.end(), 2.5);
  Simulation simulation;
  recording.apply(0.033333, simulation, nullptr);
  EXPECT_EQ(simulation.get(80), 0.1 + 0.2);  // every digit kept
  EXPECT_EQ(simulation.get(74), 2900);
}

TEST(FeedRecording, IsFullAtTheRowsARecordingMayHold) {
  FeedRecordingWriter writer({",", "\n", {{"bank", 80}}}, [](std::string_view) {});
  for (std::size_t i = 0; i < kFlightRecordingMaxRows; ++i) ASSERT_EQ(writer.take({{1}}, double(i)), FeedRecordingWriter::Take::Written);
  EXPECT_EQ(writer.take({{1}}, 1e7), FeedRecordingWriter::Take::Full);
  EXPECT_TRUE(writer.full());
  EXPECT_EQ(writer.rows(), kFlightRecordingMaxRows);
}

// A row the file could not take (a full disk) is not counted, and what was
// written before it still reads as a recording.
TEST(FeedRecording, ARowTheFileRefusesIsNotCounted) {
  std::string out;
  bool disk_full = false;
  FeedRecordingWriter writer(two_fields(), [&](std::string_view piece) {
    if (disk_full) throw std::runtime_error("No space left on device");
    out += piece;
  });
  writer.take({{1, 2000}}, 10);
  writer.take({{2, 2100}}, 10.5);
  disk_full = true;
  EXPECT_THROW(writer.take({{3, 2200}}, 11), std::runtime_error);
  EXPECT_EQ(writer.rows(), 2u);
  EXPECT_DOUBLE_EQ(writer.last_time(), 0.5);
  EXPECT_EQ(parse_flight_recording(out, "written").rows(), 2u);
}

}  // namespace
