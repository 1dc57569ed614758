// gaugehost record as a user runs it: a stand-in simulator streams records to
// the port it listens on, and the flight it writes is one play flies a panel
// through. With no simulator it ends at its time, writes nothing and says why.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "host/run/flight_recording.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_simulator.h"

namespace {

// The ADI alone on a small panel.
std::string adi_panel() {
  return write_scratch_file("adi_panel.json", std::string(R"({"name": "adi", "size": [256, 256], "background": "#202428", "gauges": [
      {"module": ")") + ADI_MODULE_PATH + R"(", "gauge": "XJ_tavolern.adi", "position": [0, 0]}]})");
}

TEST(RecordCommand, WritesTheFeedAsAFlightThatPlayFlies) {
  const int port = StandInSimulator::free_port();
  const std::string flight = scratch_path("fed.csv");
  std::future<GaugehostOutcome> recorder = std::async(std::launch::async, [&] {
    return run_gaugehost("record --feed flightgear:" + std::to_string(port) + " --seconds 1 -o " + flight);
  });
  // Records in gaugehost.xml's output order, the bank rising, until the recorder ends.
  const StandInSimulator simulator;
  for (int sent = 0; recorder.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready; ++sent)
    simulator.send(port, "2.5," + std::to_string(sent) + ",3000,4000,14000,15000,12000,900,1300,0,0\n");
  const GaugehostOutcome outcome = recorder.get();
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

}  // namespace
