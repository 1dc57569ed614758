// How a recorded flight is read, replayed into a simulation, and refused.
#include "host/run/flight_recording.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/expect_error.h"
#include "tests/support/scratch_folder.h"

namespace {

// Two variables and one system, over 10 s: 208 climbs 0 -> 1000 -> 1000, 74 climbs
// 0 -> 500 -> 3000; system 2 fails at 2 s and is repaired at 10 s.
const char* const kFlight =
    "time,208:epr_raw,74,fail:2\n"
    "0,0,0,0\n"
    "2,1000,500,1\n"
    "10,1000,3000,0\n";

// Each call makes a new simulation, so no value is left over from another time. The null callback
// takes no reports of failures; apply has to accept it even for a recording with fail columns, as
// kFlight is.
std::map<std::uint32_t, double> values_at(const FlightRecording& recording, double time) {
  Simulation simulation;
  recording.apply(time, simulation, nullptr);
  return simulation.variables();
}

TEST(FlightRecording, ReadsItsColumnsAndLength) {
  const FlightRecording recording = parse_flight_recording(kFlight, "flight.csv");
  ASSERT_EQ(recording.variables().size(), 2u);
  // Variables keep the order of their columns, 208 before 74, and a fail column is listed with the
  // systems instead.
  EXPECT_EQ(recording.variables()[0].id, 208u);
  EXPECT_EQ(recording.variables()[0].name, "epr_raw");
  EXPECT_EQ(recording.variables()[1].id, 74u);
  EXPECT_EQ(recording.variables()[1].name, "altitude");  // the catalogue's name for a bare id
  EXPECT_THAT(recording.systems(), testing::ElementsAre(2u));
  EXPECT_EQ(recording.rows(), 3u);
  EXPECT_DOUBLE_EQ(recording.start(), 0.0);
  EXPECT_DOUBLE_EQ(recording.duration(), 10.0);
}

// A column names its variable by the catalogue's name, by id, or by id with a
// name of its own; each way reaches the same variable.
TEST(FlightRecording, ColumnsNameVariablesByNameOrId) {
  const FlightRecording recording =
      parse_flight_recording("time,bank,74:height,selected_altitude,4242\n0,12.5,3,5000,7\n", "named.csv");
  struct Expected {
    std::uint32_t id;
    const char* name;
  };
  // The name in 74:height replaces the catalogue's name for 74, and 4242, given as a bare id, is
  // kept with an empty name rather than refused.
  const Expected expected[] = {{80, "bank"}, {74, "height"}, {109, "selected_altitude"}, {4242, ""}};
  ASSERT_EQ(recording.variables().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(recording.variables()[i].id, expected[i].id) << i;
    EXPECT_EQ(recording.variables()[i].name, expected[i].name) << i;
  }
  EXPECT_EQ(values_at(recording, 0).at(109), 5000);
}

TEST(FlightRecording, InterpolatesVariablesAtAndBetweenRowsAndHoldsOutside) {
  const FlightRecording recording = parse_flight_recording(kFlight, "flight.csv");
  struct Case {
    double time;
    double epr;
    double altitude;
  };
  // Between rows the value is a + (b - a) * fraction. At 6 the fraction is (6 - 2) / (10 - 2) =
  // 0.5, so 74 is 500 + 2500 * 0.5 = 1750, and 208 stays at 1000 as both rows hold that.
  const Case cases[] = {
      {-5, 0, 0},       // before the first row: the first row
      {0, 0, 0},        // on a row
      {0.5, 250, 125},  // a quarter of the way
      {2, 1000, 500},   // on the middle row
      {6, 1000, 1750},  // halfway, one variable flat
      {10, 1000, 3000}, // on the last row
      {99, 1000, 3000}, // after: the last row
  };
  for (const Case& c : cases) {
    const auto values = values_at(recording, c.time);
    EXPECT_DOUBLE_EQ(values.at(208), c.epr) << "at " << c.time;
    EXPECT_DOUBLE_EQ(values.at(74), c.altitude) << "at " << c.time;
  }
}

TEST(FlightRecording, FailuresTakeTheRowAtOrBeforeTheTime) {
  const FlightRecording recording = parse_flight_recording(kFlight, "flight.csv");
  struct Case {
    double time;
    bool failed;
  };
  // Failures step and are never interpolated: 1.999 still takes the row at 0 and 9.999 the row at
  // 2. The change comes exactly on the row's own time, and the last row holds after the end.
  const Case cases[] = {{-1, false}, {0, false}, {1.999, false}, {2, true}, {9.999, true}, {10, false}, {50, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(recording.failed_systems(c.time).contains(2), c.failed) << "at " << c.time;
    std::map<std::uint32_t, bool> reported;
    Simulation simulation;
    // The recorded system is reported whether it works or has failed: without the report of false,
    // a simulation flown past the repair would keep the failure. Comparing the whole map also
    // catches a system the recording does not name.
    recording.apply(c.time, simulation, [&](std::uint32_t system, bool failed) { reported[system] = failed; });
    EXPECT_EQ(reported, (std::map<std::uint32_t, bool>{{2, c.failed}})) << "at " << c.time;
  }
}

TEST(FlightRecording, ToleratesBlanksEmptyLinesAndWindowsLineEnds) {
  const FlightRecording recording =
      parse_flight_recording("\r\ntime , 208 ,fail:7\r\n\r\n 0, 1e3 ,1\r\n1.5,-2,0", "flight.csv");
  // Empty lines are no rows, before the header or after it, and the last row counts without a line
  // end.
  EXPECT_EQ(recording.rows(), 2u);
  EXPECT_DOUBLE_EQ(values_at(recording, 0).at(208), 1000.0);
  EXPECT_DOUBLE_EQ(values_at(recording, 1.5).at(208), -2.0);
  EXPECT_THAT(recording.failed_systems(0), testing::ElementsAre(7u));
}

TEST(FlightRecording, RefusesMalformedFilesNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "flight.csv: empty file: no header and no rows"},
      {"\n  \n", "flight.csv: empty file: no header and no rows"},
      {"time,208\n", "flight.csv: no rows after the header"},
      {"seconds,208\n0,1\n", "flight.csv:1: the first column is 'seconds', not time"},
      {"time,208,airspeed\n0,1,2\n",
       "flight.csv:1: unknown column heading 'airspeed' (expected a variable's name, ID, ID:name or fail:SYSTEM)"},
      {"time,208:\n", "flight.csv:1: unknown column heading '208:' (expected a variable's name, ID, ID:name or fail:SYSTEM)"},
      {"time,fail:x\n", "flight.csv:1: unknown column heading 'fail:x' (expected a variable's name, ID, ID:name or fail:SYSTEM)"},
      {"time,-4\n", "flight.csv:1: unknown column heading '-4' (expected a variable's name, ID, ID:name or fail:SYSTEM)"},
      {"time,208,208:epr\n", "flight.csv:1: column '208:epr' repeats 208"},
      {"time,fuel_flow,208\n", "flight.csv:1: column '208' repeats 208"},
      {"time,fail:2,fail:2\n", "flight.csv:1: column 'fail:2' repeats fail:2"},
      {"time,208\n0,1\n\n1,2,3\n", "flight.csv:4: 3 fields where the header has 2"},
      {"time,208\n0,1\n1\n", "flight.csv:3: 1 fields where the header has 2"},
      {"time,208\n0,1\nlater,2\n", "flight.csv:3: time 'later' is not a number"},
      {"time,208\n0,12x\n", "flight.csv:2: column 208: '12x' is not a number"},
      {"time,208\n0,\n", "flight.csv:2: column 208: '' is not a number"},
      {"time,208\n0,nan\n", "flight.csv:2: column 208: 'nan' is not a number"},
      {"time,fail:2\n0,0.5\n", "flight.csv:2: column fail:2: '0.5' is not 0 or 1"},
      {"time,208\n0,1\n1,2\n1,3\n", "flight.csv:4: time 1 does not rise after 1"},
      {"time,208\n0,1\n2,2\n1.5,3\n", "flight.csv:4: time 1.5 does not rise after 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thrown_message<FlightRecordingError>([&] { parse_flight_recording(c.text, "flight.csv"); },
                                                   std::string("accepted: ") + c.text),
              c.message)
        << c.text;
  }
}

TEST(FlightRecording, RefusesMoreRowsThanItsBound) {
  std::string text = "time\n";
  for (std::size_t row = 0; row <= kFlightRecordingMaxRows; ++row) text += std::to_string(row) + "\n";
  const std::string line = std::to_string(kFlightRecordingMaxRows + 2);
  EXPECT_EQ(thrown_message<FlightRecordingError>([&] { parse_flight_recording(text, "long.csv"); },
                                                 "accepted more rows than the bound"),
            "long.csv:" + line + ": more than 1000000 rows");
}

class FlightRecordingFile : public testing::Test {
 protected:
  // Each test has a folder of its own name, so that tests of this fixture run side by side do not
  // remove each other's files. GoogleTest sets current_test_info before it constructs the fixture;
  // outside a running test it is null.
  std::filesystem::path folder_ = scratch_folder() /
                                  testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
};

TEST_F(FlightRecordingFile, ReadsAFileAndNamesItInErrors) {
  const std::string good = (folder_ / "good.csv").string();
  // The temporary stream is closed at the end of the statement, so the whole text is written
  // before it is read.
  std::ofstream(good) << kFlight;
  EXPECT_DOUBLE_EQ(read_flight_recording(good).duration(), 10.0);

  const std::string bad = (folder_ / "bad.csv").string();
  std::ofstream(bad) << "time,208\n0,1\n0,2\n";
  EXPECT_THAT([&] { read_flight_recording(bad); },
              testing::ThrowsMessage<FlightRecordingError>(testing::StartsWith(bad + ":3: time 0 does not rise")));
}

TEST_F(FlightRecordingFile, RefusesAMissingFileAndOneTooLarge) {
  const std::string missing = (folder_ / "missing.csv").string();
  EXPECT_THAT([&] { read_flight_recording(missing); },
              testing::ThrowsMessage<FlightRecordingError>(testing::StartsWith(missing + ": cannot read")));

  // Sparse: the size is what counts, before any byte is read.
  const std::filesystem::path large = folder_ / "large.csv";
  std::ofstream(large) << "time\n";
  // One byte past the bound, 67108864 being 64 * 1024 * 1024. The file has to exist before it can
  // be resized.
  std::filesystem::resize_file(large, kFlightRecordingMaxBytes + 1);
  EXPECT_THAT([&] { read_flight_recording(large.string()); },
              testing::ThrowsMessage<FlightRecordingError>(
                  large.string() + ": file too large (67108865 bytes, at most 67108864)"));
}

TEST(SampleFlight, IsAMinuteWithEveryGaugesVariableAndAnExhaustTemperatureFailure) {
  const FlightRecording recording = read_flight_recording(SAMPLE_FLIGHT_PATH);
  EXPECT_DOUBLE_EQ(recording.start(), 0.0);
  EXPECT_DOUBLE_EQ(recording.duration(), 60.0);
  std::set<std::uint32_t> ids;
  for (const RecordedVariable& variable : recording.variables()) ids.insert(variable.id);
  EXPECT_THAT(ids, testing::IsSupersetOf({208u, 138u, 78u, 80u, 74u, 109u, 325u, 327u, 214u, 249u, 183u}));
  EXPECT_TRUE(recording.failed_systems(0).empty());
  // Nothing but system 2 is failed at 38 s; the checks on either side have the flight start and
  // end with no failure.
  EXPECT_THAT(recording.failed_systems(38), testing::ElementsAre(2u));
  EXPECT_TRUE(recording.failed_systems(60).empty());
}

}  // namespace
