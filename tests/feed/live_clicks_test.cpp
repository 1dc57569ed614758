// Clicks on a live panel go to the simulator: the spoiler indicator's detent
// and the altitude selector's step leave as the FlightGear protocol's input
// lines, with the values the gauges call for, and the gauges show the result
// only once the simulator reports it back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/feed/flightgear_feed.h"
#include "host/run/panel.h"
#include "tests/support/stand_in_simulator.h"
#include "tests/panel/panel_files.h"
#include "tests/support/fed_record.h"

namespace {

// The spoiler indicator at (0, 0), the altitude selector at (200, 0), each at its own size.
PanelLayout clicked_panel() {
  return parse_panel_file(panel_json(400, 200,
                                     gauge_entry(SPOILERS_MODULE_PATH, "vq4.spoilers", 0, 0) + ", " +
                                         gauge_entry(ALTITUDE_SELECTOR_MODULE_PATH, "MOLT4 AltSelector by RIGO", 200, 0),
                                     {"clicks"}),
                          "clicks panel");
}

// A c172p record in gaugehost.xml's output order, with a selected altitude and spoilers.
std::string record(int selected_altitude, int spoilers) {
  return "2.1,-3.4,2600.0," + std::to_string(selected_altitude) + ",17000,220,20800,366,512," +
         std::to_string(spoilers) + "," + std::to_string(spoilers) + "\n";
}

TEST(LiveClicks, LeaveAsInputLinesAndShowWhenTheSimulatorReportsThem) {
  const StandInSimulator simulator;
  FlightGearFeed feed(read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL), FlightGearAddress{"127.0.0.1", 0, simulator.input_port()});
  Panel panel(clicked_panel());
  panel.before_each_round([&] { feed.apply(panel.simulation()); });
  feed.take_key_events(panel.simulation());
  const auto report = [&](const std::string& line) {
    ASSERT_TRUE(send_record(simulator, feed, line));
    panel.run_rounds(1);
  };
  report(record(20000, 0));

  // The right half of the spoiler indicator: the next detent, a quarter out.
  panel.press(65, 43);
  panel.release(65, 43);
  EXPECT_EQ(simulator.next_input(), "4096,20000\n");  // raw: FlightGear applies the factor; the selected altitude as fed
  // The selector's right area: one step up from what FlightGear reported.
  panel.press(270, 27);
  panel.release(270, 27);
  EXPECT_EQ(simulator.next_input(), "4096,20100\n");
  panel.run_rounds(1);
  EXPECT_EQ(panel.simulation().get(109), 20000);  // nothing shown until FlightGear says so
  EXPECT_EQ(panel.simulation().get(325), 0);

  report(record(20100, 4096));
  EXPECT_EQ(panel.simulation().get(109), 20100);
  EXPECT_EQ(panel.simulation().get(325), 4096);
  EXPECT_EQ(feed.status().sent, 2u);
}

}  // namespace
