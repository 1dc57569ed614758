// A flight FlightGear really sent (tests/data/flightgear/README.md), line by
// line through the feed as it came: every record reaches the panel whole, and
// the ADI shows each record's attitude exactly as when the same values are set
// by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/draw/panel_renderer.h"
#include "host/feed/flightgear_feed.h"
#include "host/run/panel.h"
#include "tests/support/stand_in_simulator.h"
#include "tests/panel/panel_files.h"
#include "tests/support/fed_record.h"

namespace {

std::vector<std::string> capture_lines() {
  std::ifstream file(FLIGHTGEAR_CAPTURE_PATH);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line + "\n");
  return lines;
}

PanelLayout adi_panel() {
  return parse_panel_file(panel_json(256, 256, gauge_entry(ADI_MODULE_PATH, "XJ_tavolern.adi", 0, 0), {"adi"}),
                          "adi panel");
}

TEST(FlightGearCapture, EveryRecordReachesThePanelWholeAndTheAdiShowsIt) {
  const FeedProtocol protocol = read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL);
  const std::vector<std::string> lines = capture_lines();
  ASSERT_GE(lines.size(), 40u);
  const StandInSimulator simulator;
  FlightGearFeed feed(protocol, FlightGearAddress{"127.0.0.1", 0, simulator.input_port()});
  Panel fed(adi_panel());
  Panel by_hand(adi_panel());
  fed.before_each_round([&] { feed.apply(fed.simulation()); });

  double lowest_bank = 0, highest_bank = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    ASSERT_TRUE(send_record(simulator, feed, lines[i]));
    ASSERT_EQ(feed.status().records, i + 1);
    fed.run_rounds(1);

    FeedRecord record;
    ASSERT_EQ(parse_feed_record(protocol.output, std::string_view(lines[i]).substr(0, lines[i].size() - 1), record),
              RecordProblem::None);
    for (std::size_t f = 0; f < protocol.output.fields.size(); ++f) {
      const std::uint32_t variable = protocol.output.fields[f].variable;
      EXPECT_EQ(fed.simulation().get(variable), record.values[f]) << protocol.output.fields[f].name;
      by_hand.simulation().set(variable, record.values[f]);
    }
    by_hand.run_rounds(1);
    EXPECT_TRUE(render_panel(fed).pixels == render_panel(by_hand).pixels);
    lowest_bank = std::min(lowest_bank, fed.simulation().get(80));
    highest_bank = std::max(highest_bank, fed.simulation().get(80));
  }
  EXPECT_EQ(feed.status().dropped, 0u);
  // The capture turns left, then right, so the pictures compared were many.
  EXPECT_LT(lowest_bank, -30);
  EXPECT_GT(highest_bank, 40);
}

}  // namespace
