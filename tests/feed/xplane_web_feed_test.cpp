// The X-Plane feed over X-Plane 12's web API against a stand-in written from
// the API's documented messages: the default panel shows what X-Plane pushes,
// its clicks run X-Plane's commands and write its datarefs, a restart with new
// ids is survived, what X-Plane refuses is named while the rest goes on, a
// lost connection is lost and found again, and what is no message the feed
// reads is dropped by its reason.
#include "host/feed/xplane_web_feed.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "host/feed/xplane_web_messages.h"
#include "tests/feed/fed_panel.h"
#include "tests/feed/xplane_cockpit.h"
#include "tests/support/stand_in_xplane_web.h"

namespace {

class XPlaneWebFeedTest : public testing::Test {
 protected:
  XPlaneWebFeedTest() { define_cockpit(xplane); }

  std::unique_ptr<XPlaneWebFeed> open() {
    return std::make_unique<XPlaneWebFeed>(mapping, XPlaneAddress{"127.0.0.1", xplane.port()}, 0.3);
  }
  double raw(const XPlaneVariable& v) {
    return v.raw(xplane.value(v.dataref.name, v.dataref.index.value_or(0)));
  }
  bool has_problem(const Feed& feed, const std::string& problem) {
    // The status is copied once so that begin and end belong to the same vector; two calls to
    // status() would give iterators of two different ones.
    const std::vector<std::string> problems = feed.status().problems;
    return std::find(problems.begin(), problems.end(), problem) != problems.end();
  }

  StandInXPlaneWeb xplane;
  const XPlaneMapping mapping = read_xplane_mapping(GAUGES_XPLANE_MAPPING);
};

TEST_F(XPlaneWebFeedTest, TheDefaultPanelShowsXPlanesValuesAndItsClicksRunCommandsAndWriteDatarefs) {
  const std::unique_ptr<XPlaneWebFeed> feed = open();
  FedPanel fed(*feed);
  ASSERT_TRUE(fed.rounds_until([&] { return feed->status().fed.size() == 11; }));
  fed.panel().run_rounds(1);
  for (const XPlaneVariable& v : mapping.variables) EXPECT_EQ(fed.get(v.field.variable), raw(v)) << v.field.name;
  EXPECT_EQ(fed.get(kSpoilerLeftVariable), 0);  // armed shows retracted
  EXPECT_NEAR(fed.get(catalogue_id("fuel_flow")), 3500, 0.1);  // 250 pounds an hour x 14
  // Over UDP the same mapping takes ten subscriptions, one for each element read. Here two
  // elements of an array share one, which leaves eight.
  EXPECT_EQ(xplane.subscriptions(), 8u);  // each dataref once: the arrays read at two elements whole
  EXPECT_TRUE(feed->status().problems.empty());

  fed.click("MOLT4 AltSelector by RIGO", 70, 27);
  ASSERT_TRUE(xplane.wait_until([&] { return !xplane.commands().empty(); }));
  EXPECT_EQ(xplane.commands(), std::vector<std::string>{"sim/autopilot/altitude_up"});
  // No command handler is set in this fixture, so the test makes the autopilot's step itself.
  xplane.set(kDial, 20100);  // as X-Plane's autopilot steps it
  EXPECT_TRUE(fed.rounds_until([&] { return fed.get(kSelectedAltitudeVariable) == 20100; }));

  fed.click("vq4.spoilers", 65, 43);
  ASSERT_TRUE(xplane.wait_until([&] { return !xplane.writes().empty(); }));
  EXPECT_EQ(xplane.writes().front().name, kBrake);
  // The speedbrake ratio is a single value, so it has to be written without an element's index.
  EXPECT_FALSE(xplane.writes().front().index.has_value());
  EXPECT_EQ(xplane.writes().front().value, 0.25);
  EXPECT_TRUE(fed.rounds_until([&] { return fed.get(kSpoilerRightVariable) == 4096; }));
  EXPECT_EQ(feed->status().sent, 2u);
  EXPECT_EQ(feed->status().dropped, 0u);
}

TEST_F(XPlaneWebFeedTest, ARestartWithNewIdsIsSurvivedByLookingThemUpAgain) {
  const std::unique_ptr<XPlaneWebFeed> feed = open();
  FedPanel fed(*feed);
  ASSERT_TRUE(fed.rounds_until([&] { return feed->status().fed.size() == 11; }));
  // Taken when every variable is fed, as the measure of one session's lookups for the comparison
  // after the restart.
  const std::size_t lookups = xplane.lookups();
  const std::uint64_t old_id = xplane.id(kAltitude);
  xplane.restart();
  // The restart must really change the id; with the old one still valid, the rest of the test
  // would pass without any new lookup.
  EXPECT_NE(xplane.id(kAltitude), old_id);
  xplane.set(kAltitude, 3100);
  ASSERT_TRUE(fed.rounds_until([&] { return fed.get(catalogue_id("altitude")) == 3100; }));
  // The second session looks up as much as the first, once: no old id is kept, and no lookup is
  // repeated.
  EXPECT_EQ(xplane.lookups(), 2 * lookups);
  EXPECT_EQ(xplane.sessions(), 2u);
  fed.click("MOLT4 AltSelector by RIGO", 51, 27);  // a step down, by the command's new id
  ASSERT_TRUE(xplane.wait_until([&] { return !xplane.commands().empty(); }));
  EXPECT_EQ(xplane.commands(), std::vector<std::string>{"sim/autopilot/altitude_down"});
  EXPECT_TRUE(feed->status().problems.empty());
}

TEST_F(XPlaneWebFeedTest, WhatXPlaneRefusesIsNamedAndTheRestOfTheFeedGoesOn) {
  StandInXPlaneWeb partial;
  // Three datarefs fail at three stages: this one is left out of the cockpit and so is unknown,
  // the EGT is found but its subscription refused, and the brake's lookup is itself refused.
  define_cockpit(partial, kOil);
  partial.refuse_subscription(kEgt);
  partial.refuse_lookup(kBrake);
  XPlaneWebFeed feed(mapping, XPlaneAddress{"127.0.0.1", partial.port()}, 0.3);
  // Eleven variables less the oil pressure, two exhaust temperatures and two spoilers leave six.
  ASSERT_TRUE(eventually([&] { return feed.status().fed.size() == 6; }, kFeedWait));
  // Waited for separately, since the variables can be fed before the last refusal has come in.
  ASSERT_TRUE(eventually([&] { return feed.status().problems.size() == 3; }, kFeedWait));
  EXPECT_TRUE(has_problem(feed, std::string(kOil) + ": X-Plane knows no such dataref (404)"));
  EXPECT_TRUE(has_problem(feed, std::string(kBrake) + ": the dataref's lookup was refused (403 Forbidden)"));
  EXPECT_TRUE(has_problem(feed, std::string("subscribing to ") + kEgt +
                                    ": failed (refused: this dataref cannot be subscribed to)"));
  // A write names its dataref by id. The brake's lookup gave none, so the event is refused at once
  // and the reason kept in the status.
  EXPECT_FALSE(feed.send({kSpoilerPositionEvent, 8192}));
  EXPECT_STREQ(feed.status().last_unsent, "X-Plane gave no id for the dataref it writes");
  const std::vector<std::uint32_t> fed = feed.status().fed;
  for (const char* unfed : {"oil_pressure", "exhaust_temperature_1", "exhaust_temperature_2", "left_spoiler",
                            "right_spoiler"})
    EXPECT_EQ(std::count(fed.begin(), fed.end(), find_catalogue_variable(unfed)->id), 0) << unfed;
  EXPECT_EQ(feed.status().state, FeedStatus::State::Live);

  StandInXPlaneWeb no_down;
  define_cockpit(no_down, "sim/autopilot/altitude_down");
  XPlaneWebFeed commanded(mapping, XPlaneAddress{"127.0.0.1", no_down.port()}, 0.3);
  // A missing command costs no variable, so all eleven are still fed and only the event that runs
  // it is refused.
  ASSERT_TRUE(eventually([&] { return commanded.status().fed.size() == 11; }, kFeedWait));
  EXPECT_TRUE(has_problem(commanded, "sim/autopilot/altitude_down: X-Plane knows no such command (404)"));
  EXPECT_FALSE(commanded.send({kSelectedAltitudeDownEvent, 0}));
  EXPECT_STREQ(commanded.status().last_unsent, "X-Plane gave no id for the command it runs");
  // The command for the other direction has its id and still goes out, so one missing command does
  // not block the rest.
  EXPECT_TRUE(commanded.send({kSelectedAltitudeUpEvent, 0}));
  EXPECT_TRUE(no_down.wait_until([&] { return no_down.commands().size() == 1; }));
}

TEST_F(XPlaneWebFeedTest, AnXPlaneThatQuitsLosesTheFeedWithTheLastValuesHeldUntilItIsBack) {
  const std::unique_ptr<XPlaneWebFeed> feed = open();
  Simulation simulation;
  ASSERT_TRUE(eventually([&] { return feed->status().fed.size() == 11; }, kFeedWait));
  // Gives the simulation the values that must outlast the connection; without this there would be
  // nothing to hold.
  feed->apply(simulation);
  xplane.stop();
  ASSERT_TRUE(eventually([&] { return feed->status().state == FeedStatus::State::Lost; }, kFeedWait));
  // With no connection the event is refused and reported to the caller by the false result.
  EXPECT_FALSE(feed->send({kSelectedAltitudeUpEvent, 0}));
  EXPECT_STREQ(feed->status().last_unsent, "the feed is not connected to X-Plane's web API");
  // The problem is waited for apart from the lost state, since the two need not appear in the same
  // status.
  ASSERT_TRUE(eventually([&] { return !feed->status().problems.empty(); }, kFeedWait));
  EXPECT_NE(feed->status().problems.front().find("X-Plane's web API at 127.0.0.1:" + std::to_string(xplane.port())),
            std::string::npos)
      << feed->status().problems.front();
  feed->apply(simulation);
  EXPECT_EQ(simulation.get(74), 2600);
  // Set while X-Plane is stopped, so 2700 can reach the simulation only over a new connection,
  // after the ids have been looked up again.
  xplane.set(kAltitude, 2700);
  xplane.start();
  ASSERT_TRUE(eventually(
      [&] {
        feed->apply(simulation);
        return simulation.get(74) == 2700;
      },
      kFeedWait));
  EXPECT_EQ(feed->status().state, FeedStatus::State::Live);
}

// Nothing changes in a paused X-Plane, so nothing is pushed: the connection's pings keep the feed live.
TEST_F(XPlaneWebFeedTest, AConnectedXPlaneWhoseValuesDoNotChangeStaysLive) {
  const std::unique_ptr<XPlaneWebFeed> feed = open();
  ASSERT_TRUE(eventually([&] { return feed->status().fed.size() == 11; }, kFeedWait));
  // The sleep of 0.8 seconds is well over the feed's limit of 0.3, so a feed judged by the age of
  // its last record alone would be lost by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(feed->status().state, FeedStatus::State::Live);
  // Confirms that no record came in the meantime; otherwise the live state above would prove
  // nothing about the pings.
  EXPECT_GT(feed->status().since_record, 0.3);
}

TEST_F(XPlaneWebFeedTest, WhatIsNoMessageTheFeedReadsIsDroppedByItsReason) {
  const std::unique_ptr<XPlaneWebFeed> feed = open();
  ASSERT_TRUE(eventually([&] { return feed->status().fed.size() == 11; }, kFeedWait));
  const std::string altitude = std::to_string(xplane.id(kAltitude));
  const std::string egt = std::to_string(xplane.id(kEgt));
  const std::string oil = std::to_string(xplane.id(kOil));
  // Messages and the reason expected for each. The EGT's array of one element is too short for the
  // two exhaust temperatures read from it.
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"{\"type\":", "a message that is not JSON"},
      {R"({"type":"command_update_is_active","data":{}})", "a message the feed does not read"},
      {R"({"type":"result","req_id":999999,"success":true})", "a message the feed does not read"},
      {R"({"type":"dataref_update_values","data":{"999999":1}})", "an id not asked for"},
      {R"({"type":"dataref_update_values","data":{")" + altitude + R"(":"high"}})", "a value that is not a finite number"},
      {R"({"type":"dataref_update_values","data":{")" + egt + R"(":[700]}})", "a value not of the shape asked for"},
      // Finite, but past the finite once converted to the variable's raw unit.
      {R"({"type":"dataref_update_values","data":{")" + oil + R"(":1e307}})", "a value that is not a finite number"},
  };
  // All go over the one open connection, which has to survive them: a message dropped for its
  // contents does not end it.
  for (const auto& c : cases) xplane.push_raw(c.text);
  ASSERT_TRUE(eventually([&] { return feed->status().dropped == std::size(cases); }, kFeedWait));
  const FeedStatus status = feed->status();
  EXPECT_EQ(status.dropped_for("a message the feed does not read"), 2u);
  // At least one and not exactly one, because two of the reasons are each shared by two cases.
  for (const auto& c : cases) EXPECT_GE(status.dropped_for(c.reason), 1u) << c.reason;
  Simulation simulation;
  feed->apply(simulation);
  EXPECT_EQ(simulation.get(74), 2600);
  // The messages dropped above must have left the earlier values alone: 27.5 for the oil and 900
  // for the EGT. The numbers 6 and 4 are positions in the mapping, so reordering its variables
  // means changing them here.
  EXPECT_EQ(simulation.get(catalogue_id("oil_pressure")), mapping.variables[6].raw(27.5));
  EXPECT_EQ(simulation.get(catalogue_id("exhaust_temperature_1")), mapping.variables[4].raw(900));

  // A message past the bound ends the connection; the feed connects again.
  xplane.push_raw(std::string(kXPlaneWebMaxMessage + 1, ' '));
  ASSERT_TRUE(eventually([&] { return feed->status().dropped_for("a message too long") == 1; }, kFeedWait));
  xplane.set(kAltitude, 2800);
  ASSERT_TRUE(eventually(
      [&] {
        feed->apply(simulation);
        return simulation.get(74) == 2800;
      },
      kFeedWait));
}

// An X-Plane that takes connections and answers nothing: every try times out,
// and why the last one failed is said all the while the next one runs.
TEST_F(XPlaneWebFeedTest, WhyTheLastTryFailedIsSaidWhileTheNextRuns) {
  // Never run: the context is here only because the acceptor needs one.
  boost::asio::io_context io;
  // Listening but never accepting: the system takes the connections, nobody reads them.
  const boost::asio::ip::tcp::acceptor mute(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  // The acceptor was bound to port 0, which lets the system choose a free port, so the real one is
  // read back here.
  const int port = mute.local_endpoint().port();
  XPlaneWebFeed feed(mapping, XPlaneAddress{"127.0.0.1", port}, 0.3);
  ASSERT_TRUE(eventually([&] { return !feed.status().problems.empty(); }, kFeedWait));
  EXPECT_NE(feed.status().problems.front().find("127.0.0.1:" + std::to_string(port) + ": cannot look ids up"),
            std::string::npos)
      << feed.status().problems.front();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // Looking every 5 milliseconds for a second is meant to catch even a brief moment in which a new
  // try would clear the last one's problem.
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_FALSE(feed.status().problems.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // No record ever came, so the feed is still waiting and not lost, however many tries have
  // failed.
  EXPECT_EQ(feed.status().state, FeedStatus::State::Waiting);
}

TEST_F(XPlaneWebFeedTest, TheEndClosesTheConnection) {
  std::unique_ptr<XPlaneWebFeed> feed = open();
  // The connection must exist before the feed ends, or the count of 0 below would be met without
  // anything having been closed.
  ASSERT_TRUE(xplane.wait_until([&] { return xplane.connections() == 1; }));
  EXPECT_NE(feed->description().banner.find("ws://127.0.0.1:" + std::to_string(xplane.port()) + "/api/v2"),
            std::string::npos);
  feed.reset();
  EXPECT_TRUE(xplane.wait_until([&] { return xplane.connections() == 0; }));
}

}  // namespace
