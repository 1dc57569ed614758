// gaugehost record as a user runs it: a stand-in simulator streams records to
// the port it listens on, and the flight it writes is one play flies a panel
// through. With no simulator it ends at its time, writes nothing and says why,
// and a recording that fails before its first row (no record, a busy port, a
// bad protocol file) leaves the file it was to replace as it was. A disk that
// fills up ends the recording there, keeping the whole rows before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "host/run/flight_recording.h"
#include "tests/panel/panel_files.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_simulator.h"

namespace {

namespace fs = std::filesystem;

// The ADI alone on a small panel.
std::string adi_panel() {
  return write_panel_file("adi_panel.json",
                          panel_json(256, 256, gauge_entry(ADI_MODULE_PATH, "XJ_tavolern.adi", 0, 0), {.name = "adi"}));
}

// Records in gaugehost.xml's output order to the port, the bank rising, until the recorder ends.
GaugehostOutcome record_while_fed(int port, const std::function<GaugehostOutcome()>& recorder) {
  std::future<GaugehostOutcome> recording = std::async(std::launch::async, recorder);
  const StandInSimulator simulator;
  for (int sent = 0; recording.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready; ++sent)
    simulator.send(port, "2.5," + std::to_string(sent) + ",3000,4000,14000,15000,12000,900,1300,0,0\n");
  return recording.get();
}

TEST(RecordCommand, WritesTheFeedAsAFlightThatPlayFlies) {
  const int port = StandInSimulator::free_port();
  const std::string flight = scratch_path("fed.csv");
  const GaugehostOutcome outcome = record_while_fed(port, [&] {
    return run_gaugehost("record --feed flightgear:" + std::to_string(port) + " --seconds 1 -o " + flight);
  });
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("records over"), std::string::npos) << outcome.out;

  const FlightRecording recording = read_flight_recording(flight);
  ASSERT_GT(recording.rows(), 10u);
  EXPECT_EQ(recording.start(), 0);
  EXPECT_EQ(recording.variables().front().name, "pitch");
  Simulation early, late;
  recording.apply(recording.start(), early, nullptr);
  recording.apply(recording.end(), late, nullptr);
  EXPECT_EQ(early.get(74), 3000);  // altitude
  EXPECT_GT(late.get(80), early.get(80));  // the bank rose

  const GaugehostOutcome played = run_gaugehost("play " + adi_panel() + " " + flight + " -o " + scratch_path("fed.webp"));
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_TRUE(std::filesystem::exists(scratch_path("fed.webp")));
}

TEST(RecordCommand, WithoutASimulatorEndsAtItsTimeAndWritesNothing) {
  const std::string flight = scratch_path("silent.csv");
  const GaugehostOutcome outcome =
      run_gaugehost("record --feed flightgear:" + std::to_string(StandInSimulator::free_port()) + " --seconds 0.3 -o " + flight);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("no record came from the simulator"), std::string::npos) << outcome.err;
  EXPECT_FALSE(std::filesystem::exists(flight));
}

TEST(RecordCommand, ARecordingThatFailsBeforeItsFirstRowLeavesTheOldFileAsItWas) {
  const fs::path folder = scratch_folder() / "kept";
  fs::create_directories(folder / "flights");
  const std::string old_flight = "time,bank\n0,1\n1,2\n";
  std::ofstream(folder / "flights" / "flight.csv", std::ios::binary) << old_flight;
  fs::create_symlink("flights/flight.csv", folder / "latest.csv");
  const StandInSimulator busy;  // its input port is taken
  const std::string bad_protocol = write_scratch_file("bad_protocol.xml", "<PropertyList>");
  const struct {
    const char* what;
    std::string options;
    const char* says;
  } cases[] = {
      {"no record came", "--feed flightgear:" + std::to_string(StandInSimulator::free_port()) + " --seconds 0.2",
       "no record came from the simulator"},
      {"the port is busy", "--feed flightgear:" + std::to_string(busy.input_port()) + " --seconds 0.2", "cannot listen"},
      {"the protocol file is bad",
       "--feed flightgear:" + std::to_string(StandInSimulator::free_port()) + " --protocol " + bad_protocol, "bad_protocol.xml"},
  };
  for (const auto& c : cases) {
    for (const char* target : {"flights/flight.csv", "latest.csv"}) {
      SCOPED_TRACE(std::string(c.what) + ", into " + target);
      const GaugehostOutcome outcome = run_gaugehost("record " + c.options + " -o " + (folder / target).string());
      EXPECT_EQ(outcome.status, 1) << outcome.err;
      EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
      EXPECT_EQ(file_text(folder / "flights" / "flight.csv"), old_flight);
      EXPECT_TRUE(fs::is_symlink(folder / "latest.csv"));
      EXPECT_EQ(std::distance(fs::directory_iterator(folder / "flights"), fs::directory_iterator()), 1);
    }
  }
}

TEST(RecordCommand, AFullDiskEndsTheRecordingKeepingTheWholeRowsBefore) {
  const fs::path folder = scratch_folder() / "full";
  fs::create_directories(folder);
  const std::string flight = (folder / "fed.csv").string();
  std::ofstream(flight, std::ios::binary) << "time,bank\n0,1\n";
  const int port = StandInSimulator::free_port();
  const GaugehostOutcome outcome = record_while_fed(port, [&] {
    return run_gaugehost_writing_at_most(
        4096, "record --feed flightgear:" + std::to_string(port) + " --seconds 30 -o " + flight);
  });
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_NE(outcome.err.find("cannot write " + flight + " (" + std::strerror(EFBIG) + "); the recording stopped there"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.out.find("records over"), std::string::npos) << outcome.out;

  const FlightRecording recording = read_flight_recording(flight);
  EXPECT_GT(recording.rows(), 10u);
  EXPECT_LE(fs::file_size(flight), 4096u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  const GaugehostOutcome played = run_gaugehost("play " + adi_panel() + " " + flight + " -o " + (folder / "fed.webp").string());
  EXPECT_EQ(played.status, 0) << played.err;
}

}  // namespace
