// The live feed over loopback UDP, against a stand-in simulator: records applied
// whole and newest first, lost and restored, what is dropped, a flood, and the
// key events that go back as input lines.
#include "host/feed/flightgear_feed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/eventually.h"
#include "tests/support/expect_error.h"
#include "tests/support/fed_record.h"
#include "tests/support/stand_in_simulator.h"

namespace {

FeedProtocol test_protocol() {
  FeedProtocol protocol;
  protocol.source = "test";
  protocol.output = {",", "\n", {{"selected_altitude", 109}, {"bank", 80}, {"left_spoiler", 325}}};
  protocol.input = {",", "\n", {{"left_spoiler", 325}, {"selected_altitude", 109}}};
  return protocol;
}

class FlightGearFeedTest : public testing::Test {
 protected:
  StandInSimulator simulator;
  FlightGearFeed feed{test_protocol(), FlightGearAddress{"127.0.0.1", 0, simulator.input_port()}, 0.3};

  // Sends a record and waits until the feed has taken it.
  void send_record(const std::string& line) { ASSERT_TRUE(::send_record(simulator, feed, line)) << line; }
};

TEST_F(FlightGearFeedTest, TheNewestWholeRecordIsAppliedOnce) {
  Simulation simulation;
  EXPECT_EQ(feed.status().state, FeedStatus::State::Waiting);
  EXPECT_FALSE(feed.apply(simulation));
  EXPECT_EQ(feed.status().last_applied, 0u);
  send_record("5000,12.5,0\n");
  send_record("6000,-3,8192\n");
  EXPECT_EQ(feed.status().state, FeedStatus::State::Live);
  ASSERT_TRUE(feed.apply(simulation));
  EXPECT_EQ(simulation.get(109), 6000);
  EXPECT_EQ(simulation.get(80), -3);
  EXPECT_EQ(simulation.get(325), 8192);
  simulation.set(80, 99);
  EXPECT_FALSE(feed.apply(simulation));  // no newer record: what the panel set stays
  EXPECT_EQ(simulation.get(80), 99);
  EXPECT_EQ(feed.status().records, 2u);
  EXPECT_EQ(feed.status().applied, 1u);
  EXPECT_EQ(feed.status().last_applied, 2u);  // the second record taken
}

TEST_F(FlightGearFeedTest, AFeedIsLostAfterItsTimeoutAndARecordRestoresIt) {
  Simulation simulation;
  send_record("5000,1,0\n");
  feed.apply(simulation);
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  EXPECT_EQ(feed.status().state, FeedStatus::State::Lost);
  EXPECT_GT(feed.status().since_record, 0.3);
  EXPECT_FALSE(feed.apply(simulation));
  EXPECT_EQ(simulation.get(109), 5000);  // the last values stay
  send_record("5100,1,0\n");
  EXPECT_EQ(feed.status().state, FeedStatus::State::Live);
}

TEST_F(FlightGearFeedTest, LinesThatAreNoRecordAreDroppedAndCounted) {
  Simulation simulation;
  send_record("5000,1,0\n");
  simulator.send(feed.port(), "5000,1\n");
  simulator.send(feed.port(), "5000,one,0\n");
  simulator.send(feed.port(), std::string(kFeedMaxDatagram + 100, '7'));
  send_record("5200,2,0\n");
  const FeedStatus status = feed.status();
  EXPECT_EQ(status.records, 2u);
  EXPECT_EQ(status.dropped, 3u);
  EXPECT_EQ(status.dropped_for(record_problem_text(RecordProblem::FieldCount)), 1u);
  EXPECT_EQ(status.dropped_for(record_problem_text(RecordProblem::NotANumber)), 1u);
  EXPECT_EQ(status.dropped_for(record_problem_text(RecordProblem::TooLong)), 1u);
  feed.apply(simulation);
  EXPECT_EQ(simulation.get(109), 5200);
}

// However many datagrams come between two rounds, a round applies one record,
// the newest, and the reader keeps up.
TEST_F(FlightGearFeedTest, AFloodLeavesTheNewestRecordForTheRound) {
  Simulation simulation;
  for (int i = 0; i < 20000; ++i) simulator.send(feed.port(), std::to_string(i) + ",0,0\n");
  // Once the reader has drained the flood (what the socket could not hold is
  // gone, as UDP goes), the newest record is the one the round gets.
  for (std::uint64_t taken = 0; taken != feed.status().records;) {
    taken = feed.status().records;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  send_record("99999,0,0\n");
  ASSERT_TRUE(feed.apply(simulation));
  EXPECT_EQ(simulation.get(109), 99999);
  EXPECT_FALSE(feed.apply(simulation));
  EXPECT_EQ(feed.status().applied, 1u);
  EXPECT_GT(feed.status().records, 1000u);
}

TEST_F(FlightGearFeedTest, KeyEventsGoToTheSimulatorAsInputLines) {
  Simulation simulation;
  feed.take_key_events(simulation);
  simulation.receive({kSpoilerPositionEvent, 4096});  // no simulator heard yet: nowhere to send
  EXPECT_EQ(feed.status().unsent, 1u);

  send_record("5000,0,0\n");
  feed.apply(simulation);
  simulation.receive({kSpoilerPositionEvent, 8192});
  EXPECT_EQ(simulator.next_input(), "8192,5000\n");  // the selected altitude as fed
  simulation.receive({kSelectedAltitudeUpEvent, 0});
  EXPECT_EQ(simulator.next_input(), "8192,5100\n");  // the spoilers as last sent
  EXPECT_EQ(simulation.get(109), 5000);            // until the simulator reports it
  EXPECT_EQ(simulation.get(325), 0);
  send_record("5100,0,8192\n");
  feed.apply(simulation);
  EXPECT_EQ(simulation.get(109), 5100);
  EXPECT_EQ(feed.status().sent, 2u);
}

TEST_F(FlightGearFeedTest, StepsFasterThanTheRecordsAddUpAndTheSimulatorsValueHoldsOnceNothingIsPending) {
  Simulation simulation;
  feed.take_key_events(simulation);
  send_record("5000,0,0\n");
  feed.apply(simulation);
  for (const char* expected : {"0,5100\n", "0,5200\n", "0,5300\n"}) {  // a held selector, before any report
    simulation.receive({kSelectedAltitudeUpEvent, 0});
    EXPECT_EQ(simulator.next_input(), expected);
  }
  // Past the timeout the simulator's own value counts: it held at 5200.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  send_record("5200,0,0\n");
  feed.apply(simulation);
  simulation.receive({kSelectedAltitudeUpEvent, 0});
  EXPECT_EQ(simulator.next_input(), "0,5300\n");
  EXPECT_EQ(feed.status().sent, 4u);
}

TEST(FlightGearAddress, ReadsPortsAndRefusesTheRest) {
  const FlightGearAddress plain = parse_flightgear_address("flightgear:5500");
  EXPECT_EQ(plain.port, 5500);
  EXPECT_EQ(plain.input_port, 0);
  EXPECT_EQ(parse_flightgear_address("flightgear:5500:6000").input_port, 6000);
  EXPECT_EQ(parse_flightgear_address("flightgear:65534").port, 65534);  // answered on 65535
  EXPECT_EQ(parse_flightgear_address("flightgear:65535:5501").input_port, 5501);
  EXPECT_EQ(parse_flightgear_address("flightgear:0").port, 0);  // the system's choice
  for (const char* bad : {"5500", "flightgear:", "flightgear:x", "flightgear:70000", "flightgear:-1", "xplane:5500",
                          "flightgear:5500:", "flightgear:5500:1:2"}) {
    EXPECT_THROW(parse_flightgear_address(bad), FeedError) << bad;
  }
}

// A pair of ports that does not fit is refused, saying why, rather than
// announcing a port that does not exist and sending clicks nowhere.
TEST(FlightGearAddress, RefusesPortsThatDoNotFit) {
  const struct {
    const char* address;
    const char* says;
  } cases[] = {
      {"flightgear:65535", "the input port would be 65536"},
      {"flightgear:5500:0", "'0' is no port (1 to 65535)"},
      {"flightgear:5500:65536", "'65536' is no port (1 to 65535)"},
      {"flightgear:65536:5501", "'65536' is no port (0 to 65535)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    expect_error<FeedError>([&] { parse_flightgear_address(c.address); }, c.says, "read");
  }
}

TEST(FlightGearFeed, APortInUseIsAnErrorThatNamesIt) {
  FlightGearFeed first(test_protocol(), FlightGearAddress{"127.0.0.1", 0, 0});
  expect_error<FeedError>([&] { FlightGearFeed second(test_protocol(), FlightGearAddress{"127.0.0.1", first.port(), 0}); },
                          "cannot listen on 127.0.0.1:" + std::to_string(first.port()), "bound twice");
}

}  // namespace

namespace {

// How long a test waits for what the reader thread does.
constexpr std::chrono::milliseconds kReaderWait{2000};

TEST(FlightGearAddress, NamesTheSimulatorAfterAnAt) {
  EXPECT_EQ(parse_flightgear_address("flightgear:5500@127.0.0.2").simulator, "127.0.0.2");
  const FlightGearAddress both = parse_flightgear_address("flightgear:5500:6000@fg.local");
  EXPECT_EQ(both.input_port, 6000);
  EXPECT_EQ(both.simulator, "fg.local");
  EXPECT_EQ(parse_flightgear_address("flightgear:5500").simulator, "");  // the first sender
  for (const char* bad : {"flightgear:5500@", "flightgear:5500@a@b", "flightgear:@host", "flightgear:5500@a b"})
    EXPECT_THROW(parse_flightgear_address(bad), FeedError) << bad;
}

// Another machine (a second loopback address) whose input port is the simulator's.
TEST(FlightGearSender, TheFirstSenderHoldsTheFeedUntilItIsLostAndHearsTheInputAlone) {
  const StandInSimulator simulator;
  const StandInSimulator other("127.0.0.2", simulator.input_port());
  FlightGearFeed feed(test_protocol(), FlightGearAddress{"127.0.0.1", 0, simulator.input_port()}, 0.3);
  Simulation simulation;
  feed.take_key_events(simulation);
  // The line sent by `from` and taken, the feed's records so many then.
  const auto taken = [&](const StandInSimulator& from, const std::string& line, std::uint64_t records) {
    return send_record(from, feed, line) && feed.status().records == records;
  };

  ASSERT_TRUE(taken(simulator, "5000,0,0\n", 1));
  other.send(feed.port(), "31300,0,8192\n");
  ASSERT_TRUE(eventually([&] { return feed.status().dropped_for("another sender") == 1; }, kReaderWait));
  ASSERT_TRUE(taken(simulator, "5100,0,0\n", 2));
  ASSERT_TRUE(feed.apply(simulation));
  EXPECT_EQ(simulation.get(109), 5100);
  EXPECT_EQ(simulation.get(325), 0);
  simulation.receive({kSelectedAltitudeUpEvent, 0});
  EXPECT_EQ(simulator.next_input(), "0,5200\n");
  EXPECT_EQ(other.input_within(0.2), "");

  // Once the feed is lost, the next sender holds it, and the first is another sender.
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  ASSERT_TRUE(taken(other, "7000,0,0\n", 3));
  simulator.send(feed.port(), "5200,0,0\n");
  ASSERT_TRUE(eventually([&] { return feed.status().dropped_for("another sender") == 2; }, kReaderWait));
  ASSERT_TRUE(feed.apply(simulation));
  EXPECT_EQ(simulation.get(109), 7000);
  simulation.receive({kSelectedAltitudeUpEvent, 0});
  EXPECT_EQ(other.next_input(), "0,7100\n");
  EXPECT_EQ(simulator.input_within(0.2), "");
  EXPECT_EQ(feed.status().records, 3u);
}

TEST(FlightGearSender, ASimulatorNamedIsTheOnlyOneHeard) {
  const StandInSimulator simulator("127.0.0.2");
  const StandInSimulator other("127.0.0.1", simulator.input_port());
  FlightGearFeed feed(test_protocol(), FlightGearAddress{"127.0.0.1", 0, simulator.input_port(), "127.0.0.2"}, 0.3);
  Simulation simulation;
  feed.take_key_events(simulation);
  other.send(feed.port(), "31300,0,8192\n");  // before the simulator, too
  ASSERT_TRUE(eventually([&] { return feed.status().dropped_for("another sender") == 1; }, kReaderWait));
  EXPECT_EQ(feed.status().state, FeedStatus::State::Waiting);
  simulator.send(feed.port(), "5000,0,0\n");
  ASSERT_TRUE(eventually([&] { return feed.status().records == 1; }, kReaderWait));
  feed.apply(simulation);
  simulation.receive({kSpoilerPositionEvent, 8192});
  EXPECT_EQ(simulator.next_input(), "8192,5000\n");
  EXPECT_EQ(other.input_within(0.2), "");
  EXPECT_NE(feed.description().banner.find("from 127.0.0.2"), std::string::npos) << feed.description().banner;
}

}  // namespace
