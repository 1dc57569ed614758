// gaugehost's commands fed by X-Plane, as a user runs them against a stand-in
// X-Plane: record writes what each interface sends as a flight, panel's click
// on the altitude selector reaches X-Plane as its command, and with no X-Plane
// the wait says where X-Plane lets UDP in.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "host/run/flight_recording.h"
#include "tests/feed/xplane_cockpit.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_simulator.h"
#include "tests/support/stand_in_xplane_udp.h"
#include "tests/support/stand_in_xplane_web.h"

namespace {

const std::vector<std::string> kFields = {"pitch",          "bank",           "altitude",  "selected_altitude",
                                          "exhaust_temperature_1", "exhaust_temperature_2", "oil_pressure",
                                          "left_fuel_flow", "fuel_flow",      "left_spoiler", "right_spoiler"};

void expect_recorded(const std::string& flight) {
  const FlightRecording recording = read_flight_recording(flight);
  ASSERT_GT(recording.rows(), 1u);
  std::vector<std::string> names;
  for (const RecordedVariable& v : recording.variables()) names.push_back(v.name);
  EXPECT_EQ(names, kFields);
  Simulation simulation;
  // Applying at the recording's end gives the last values written. The spoiler's 8192 is 0.5 x
  // 16384; the altitude and the selected altitude pass through unscaled.
  recording.apply(recording.end(), simulation, nullptr);
  EXPECT_EQ(simulation.get(74), 2600);
  EXPECT_EQ(simulation.get(109), 20000);
  EXPECT_EQ(simulation.get(325), 8192);
}

TEST(XPlaneCommands, RecordWritesWhatXPlaneSendsOverUdp) {
  StandInXPlaneUdp xplane;
  hold_cockpit(xplane);
  // Has to follow hold_cockpit, which sets every dataref and would put the brake back to armed.
  xplane.set(kBrake, 0.5f);  // half out
  const std::string flight = scratch_path("udp.csv");
  const GaugehostOutcome outcome =
      run_gaugehost("record --feed xplane:127.0.0.1:" + std::to_string(xplane.port()) + " --seconds 1 -o " + flight);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("subscribing to X-Plane at 127.0.0.1:"), std::string::npos) << outcome.out;
  expect_recorded(flight);
  EXPECT_TRUE(xplane.wait_until([&] { return xplane.subscriptions().empty(); }));  // stopped as it ended
}

TEST(XPlaneCommands, RecordWritesWhatXPlanesWebApiSends) {
  StandInXPlaneWeb xplane;
  define_cockpit(xplane);
  xplane.set(kBrake, 0.5);  // half out
  const std::string flight = scratch_path("web.csv");
  // The web API pushes what changed: a value that moves makes rows.
  std::future<GaugehostOutcome> recording = std::async(std::launch::async, [&] {
    // Runs on a second thread because the call returns only when the command ends, and the values
    // must move while it records.
    return run_gaugehost("record --feed xplane-web:127.0.0.1:" + std::to_string(xplane.port()) + " --seconds 1.5 -o " +
                         flight);
  });
  // The 50 ms wait is both the pause between changes and the check for the command's end, which
  // makes some thirty steps in 1.5 seconds. Pitch can move freely because expect_recorded does not
  // check its value.
  for (int step = 0; recording.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready; ++step)
    xplane.set("sim/cockpit2/gauges/indicators/pitch_vacuum_deg_pilot", step * 0.1);
  const GaugehostOutcome outcome = recording.get();
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("connecting to X-Plane's web API at ws://127.0.0.1:"), std::string::npos) << outcome.out;
  expect_recorded(flight);
}

// The click point follows from the gauge's place in the default panel: 85 + 2 x 70 = 225 across
// and 24 + 2 x 27 = 78 down. Moving or resizing the selector there means working it out again.
TEST(XPlaneCommands, PanelsClickOnTheAltitudeSelectorRunsXPlanesCommand) {
  StandInXPlaneUdp xplane;
  xplane.set(kDial, 20000);
  // The selector's right area, (70, 27) of its own pixels, drawn at twice its size at (85, 24).
  const GaugehostOutcome outcome = run_gaugehost(
      std::string("panel ") + DEFAULT_PANEL_FILE + " --feed xplane:127.0.0.1:" + std::to_string(xplane.port()) +
      " --step \"update 2\" --step \"click 225 78\" --step \"update 2\" -o " + scratch_path("fed.png"));
  ASSERT_EQ(outcome.status, 0) << outcome.err << outcome.out;
  EXPECT_TRUE(xplane.wait_until([&] { return !xplane.commands().empty(); }));
  // Compares the whole list, so a command run twice, or the step down, fails as well.
  EXPECT_EQ(xplane.commands(), std::vector<std::string>{"sim/autopilot/altitude_up"});
}

TEST(XPlaneCommands, WithoutXPlaneTheWaitSaysWhereXPlaneLetsUdpIn) {
  // A free port stands for an X-Plane that is not running: nothing answers, and the command has to
  // give up by itself.
  const GaugehostOutcome recorded = run_gaugehost("record --feed xplane:127.0.0.1:" +
                                                  std::to_string(StandInSimulator::free_port()) +
                                                  " --seconds 0.3 -o " + scratch_path("none.csv"));
  EXPECT_EQ(recorded.status, 1);
  EXPECT_NE(recorded.err.find("no record came from the simulator"), std::string::npos) << recorded.err;
  EXPECT_NE(recorded.err.find("Settings > Network"), std::string::npos) << recorded.err;
  const GaugehostOutcome shown = run_gaugehost(std::string("panel ") + DEFAULT_PANEL_FILE +
                                               " --feed xplane:127.0.0.1:" + std::to_string(StandInSimulator::free_port()) +
                                               " --feed-timeout 0.2 -o " + scratch_path("none.png"));
  EXPECT_EQ(shown.status, 1);
  EXPECT_NE(shown.err.find("Settings > Network"), std::string::npos) << shown.err;
}

TEST(XPlaneCommands, AFeedTextOfNoSimulatorIsABadArgument) {
  const GaugehostOutcome outcome = run_gaugehost("record --feed xplane-udp:127.0.0.1 -o " + scratch_path("x.csv"));
  // Status 2 marks arguments that cannot be used, apart from the 1 of a run that started and heard
  // no simulator.
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("xplane-web:HOST[:PORT]"), std::string::npos) << outcome.err;
}

}  // namespace
