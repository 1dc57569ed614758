// The X-Plane feed over UDP against a stand-in X-Plane written from X-Plane's
// packet layouts: the default panel shows what X-Plane sends, its clicks run
// X-Plane's commands and write its datarefs, a restart of X-Plane is
// survived, a silence loses the feed, and what is no reply from X-Plane is
// dropped by its reason.
#include "host/feed/xplane_udp_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "tests/feed/fed_panel.h"
#include "tests/feed/xplane_cockpit.h"
#include "tests/support/stand_in_simulator.h"
#include "tests/support/stand_in_xplane_udp.h"

namespace {

// Shifting takes the bytes by value and not by memory layout, so the order is the same on any
// host: 0x3FC00000 gives 00 00 C0 3F.
std::string little_endian(std::uint32_t word) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += char(word >> (8 * i));
  return bytes;
}
// One RREF pair of 8 bytes, index first. The float's bits are copied into a word, since a cast
// would convert the number instead: pair(0, 1) ends in 00 00 80 3F.
std::string pair(std::int32_t index, float value) {
  std::uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  return little_endian(std::uint32_t(index)) + little_endian(word);
}

class XPlaneUdpFeedTest : public testing::Test {
 protected:
  XPlaneUdpFeedTest() {
    // The values and the command handler are in place before the feed is made, so its first
    // subscriptions already find a whole cockpit.
    hold_cockpit(xplane);
    // X-Plane's autopilot steps its dial as the commands ask.
    xplane.on_command([this](const std::string& command) {
      if (command == "sim/autopilot/altitude_up") xplane.set(kDial, xplane.value(kDial) + 100);
      if (command == "sim/autopilot/altitude_down") xplane.set(kDial, xplane.value(kDial) - 100);
    });
    // 0.3 is the silence, in seconds, after which these tests expect a feed that was live to be
    // lost.
    feed = std::make_unique<XPlaneUdpFeed>(mapping, XPlaneAddress{"127.0.0.1", xplane.port()}, 0.3);
  }

  // The raw value the mapping makes of what the stand-in holds.
  double raw(const char* variable) {
    for (const XPlaneVariable& v : mapping.variables)
      if (v.field.name == variable) return v.raw(double(xplane.value(v.dataref.path())));
    // A name the mapping lacks ends the test with that name, where a made-up value could be
    // mistaken for a wrong reading.
    throw std::invalid_argument(variable);
  }

  StandInXPlaneUdp xplane;
  const XPlaneMapping mapping = read_xplane_mapping(GAUGES_XPLANE_MAPPING);
  std::unique_ptr<XPlaneUdpFeed> feed;
};

TEST_F(XPlaneUdpFeedTest, TheDefaultPanelShowsXPlanesValuesAndItsClicksRunCommandsAndWriteDatarefs) {
  ASSERT_TRUE(feed->wait_for_record(2));
  // Ten subscriptions serve the eleven variables waited for below, because both spoilers read the
  // same dataref.
  ASSERT_TRUE(xplane.wait_until([&] { return xplane.subscriptions().size() == 10; }));
  for (const StandInXPlaneUdp::Subscription& s : xplane.subscriptions()) {
    EXPECT_EQ(s.frequency, kXPlaneUdpFrequency);
    // X-Plane answers to the port a subscription came from, so the feed has to send from the port
    // it listens on.
    EXPECT_EQ(s.reply_port, feed->port());
  }
  FedPanel fed(*feed);
  ASSERT_TRUE(fed.rounds_until([&] { return feed->status().fed.size() == 11; }));
  // The feed's status can reach eleven between two rounds of the panel. One more round applies
  // what has arrived before the values are compared.
  fed.panel().run_rounds(1);
  for (const XPlaneVariable& v : mapping.variables)
    EXPECT_EQ(fed.get(v.field.variable), raw(v.field.name.c_str())) << v.field.name;
  EXPECT_EQ(fed.get(kSpoilerLeftVariable), 0);  // armed shows retracted
  EXPECT_NEAR(fed.get(catalogue_id("left_fuel_flow")), 1000, 0.1);  // 100 pounds an hour
  EXPECT_EQ(feed->status().state, FeedStatus::State::Live);

  // The selector's right area: a step up, which X-Plane's autopilot makes.
  fed.click("MOLT4 AltSelector by RIGO", 70, 27);
  ASSERT_TRUE(xplane.wait_until([&] { return !xplane.commands().empty(); }));
  EXPECT_EQ(xplane.commands(), std::vector<std::string>{"sim/autopilot/altitude_up"});
  EXPECT_TRUE(fed.rounds_until([&] { return fed.get(kSelectedAltitudeVariable) == 20100; }));

  // The spoiler indicator's next detent, a quarter out, written as X-Plane's ratio.
  fed.click("vq4.spoilers", 65, 43);
  ASSERT_TRUE(xplane.wait_until([&] { return !xplane.writes().empty(); }));
  EXPECT_EQ(xplane.writes().front().path, "sim/cockpit2/controls/speedbrake_ratio");
  EXPECT_EQ(xplane.writes().front().value, 0.25f);
  // The ratio of 0.25 written to X-Plane returns as 4096 raw, and one write moves both spoilers
  // because they share its dataref.
  EXPECT_TRUE(fed.rounds_until([&] { return fed.get(kSpoilerLeftVariable) == 4096; }));
  EXPECT_EQ(fed.get(kSpoilerRightVariable), 4096);
  // One command and one dataref write; the subscriptions are not counted as sent.
  EXPECT_EQ(feed->status().sent, 2u);
  EXPECT_EQ(xplane.unread_packets(), 0u);
}

// An X-Plane restarted has forgotten every subscription, and is silent after;
// UDP may lose one subscription on its way, or X-Plane forget one. What is not
// answered is asked for again, and no more than that.
struct Forgotten {
  const char* name;
  // A plain function pointer is enough because the lambdas given below capture nothing.
  void (*forget)(StandInXPlaneUdp& xplane);
  std::size_t least, most;  // the subscriptions sent again
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Forgotten. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Forgotten& forgotten, std::ostream* out) { *out << forgotten.name; }
// The name becomes part of the test's name, so it may hold only letters, digits and underscores,
// and must differ between the parameters.
std::string forgotten_name(const testing::TestParamInfo<Forgotten>& forgotten) { return forgotten.param.name; }

class XPlaneUdpResubscription : public XPlaneUdpFeedTest, public testing::WithParamInterface<Forgotten> {};

TEST_P(XPlaneUdpResubscription, WhatIsLeftUnansweredIsSubscribedToAgain) {
  ASSERT_TRUE(xplane.wait_until([&] { return xplane.subscriptions().size() == 10; }));
  // Counted once all ten have arrived and before any is forgotten, so the difference taken below
  // holds only packets sent again.
  const std::size_t subscribed = xplane.subscribe_packets();
  GetParam().forget(xplane);
  // 3100 was not sent before, so seeing it in the simulation proves that the renewed subscription
  // is answered and that no older record is being read.
  xplane.set(kAltitude, 3100);
  ASSERT_TRUE(xplane.wait_until([&] { return xplane.subscriptions().size() == 10; }));
  const std::size_t sent_again = xplane.subscribe_packets() - subscribed;
  EXPECT_GE(sent_again, GetParam().least);
  EXPECT_LE(sent_again, GetParam().most);
  Simulation simulation;
  ASSERT_TRUE(eventually(
      [&] {
        feed->apply(simulation);
        return simulation.get(74) == 3100;
      },
      kFeedWait));
  EXPECT_EQ(feed->status().state, FeedStatus::State::Live);
}

// A restart needs all ten again and sets no upper bound, since a subscription may be repeated
// until its answer comes. For a single loss both bounds are 1: the nine still answered must not be
// asked for again.
INSTANTIATE_TEST_SUITE_P(
    Forgotten, XPlaneUdpResubscription,
    testing::Values(Forgotten{"every_subscription_by_an_xplane_restarted",
                              [](StandInXPlaneUdp& xplane) { xplane.forget_subscriptions(); }, 10,
                              std::numeric_limits<std::size_t>::max()},
                    Forgotten{"one_subscription_lost",
                              [](StandInXPlaneUdp& xplane) { xplane.forget_subscription(kAltitude); }, 1, 1}),
    forgotten_name);

TEST_F(XPlaneUdpFeedTest, ASilenceLosesTheFeedWithTheLastValuesHeld) {
  Simulation simulation;
  ASSERT_TRUE(eventually([&] { return feed->status().fed.size() == 11; }, kFeedWait));
  // Applied before the silence so that the simulation holds values which the loss could wrongly
  // clear.
  feed->apply(simulation);
  xplane.silence(true);
  ASSERT_TRUE(eventually([&] { return feed->status().state == FeedStatus::State::Lost; }, kFeedWait));
  EXPECT_GT(feed->status().since_record, 0.3);
  // Applying a lost feed must leave the last altitude, 2600, as it was.
  feed->apply(simulation);
  EXPECT_EQ(simulation.get(74), 2600);
  // Changed while X-Plane is still silent, so 2700 can arrive only after the replies resume.
  xplane.set(kAltitude, 2700);
  xplane.silence(false);
  ASSERT_TRUE(eventually([&] { return feed->status().state == FeedStatus::State::Live; }, kFeedWait));
  // The state can turn live before this simulation has been given the new value, so the feed is
  // applied until it shows.
  ASSERT_TRUE(eventually(
      [&] {
        feed->apply(simulation);
        return simulation.get(74) == 2700;
      },
      kFeedWait));
}

TEST_F(XPlaneUdpFeedTest, WhatIsNoReplyIsDroppedByItsReasonAndAnotherSendersRepliesToo) {
  ASSERT_TRUE(feed->wait_for_record(2));
  const std::string header = "RREF,";
  // Each of these has one fault. The first cuts a pair of 8 bytes to 6, the second follows a good
  // pair with index 40 where only ten are subscribed, and the 5000 NULs would be 625 whole pairs
  // of index 0 and value 0, so only their length is wrong.
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {header + pair(0, 1).substr(0, 6), "pairs that are not whole"},
      {header + pair(0, 1) + pair(40, 1), "an index not asked for"},
      {header + pair(0, std::numeric_limits<float>::infinity()), "a value that is not finite"},
      {"DATA*" + pair(0, 1), "not an RREF reply"},
      {header + std::string(5000, '\0'), "a datagram too long"},
  };
  for (const auto& c : cases) xplane.send_raw(feed->port(), c.bytes);
  const StandInSimulator other("127.0.0.2");  // another machine, sending what X-Plane would
  // This reply is well formed and its index was asked for, so only the address it comes from can
  // have it dropped.
  other.send(feed->port(), header + pair(0, 31.25f));
  // Five cases and the other sender's reply make six.
  ASSERT_TRUE(eventually([&] { return feed->status().dropped == 6; }, kFeedWait));
  const FeedStatus status = feed->status();
  for (const auto& c : cases) EXPECT_EQ(status.dropped_for(c.reason), 1u) << c.reason;
  EXPECT_EQ(status.dropped_for("another sender"), 1u);
  // Six reasons with one datagram each: nothing was counted under a second reason or an unexpected
  // one.
  EXPECT_EQ(status.dropped_by.size(), 6u);
  EXPECT_EQ(status.state, FeedStatus::State::Live);
  Simulation simulation;
  feed->apply(simulation);
  EXPECT_EQ(simulation.get(78), 2.5);  // the pitch X-Plane sends, not the other sender's
}

TEST_F(XPlaneUdpFeedTest, TheEndStopsEverySubscription) {
  ASSERT_TRUE(xplane.wait_until([&] { return xplane.subscriptions().size() == 10; }));
  // UDP has no connection whose end X-Plane could notice, so the feed's destructor has to cancel
  // its subscriptions itself.
  feed.reset();
  EXPECT_TRUE(xplane.wait_until([&] { return xplane.subscriptions().empty(); }));
}

TEST(XPlaneUdpFeed, AValueItsFactorTakesPastTheFiniteIsDropped) {
  StandInXPlaneUdp xplane;
  // 1e10 is a finite float and passes the packet's own check. Multiplied by the factor 1e300 it
  // would be 1e310, past the largest double of about 1.8e308, so only the check after the
  // conversion can catch it.
  xplane.set("sim/a", 1e10f);
  const XPlaneMapping mapping =
      parse_xplane_mapping(R"({"variables":[{"variable":"altitude","dataref":"sim/a","factor":1e300}]})", "big.json");
  XPlaneUdpFeed feed(mapping, XPlaneAddress{"127.0.0.1", xplane.port()}, 0.3);
  // More than zero and not exactly one, because X-Plane goes on sending the same value.
  ASSERT_TRUE(eventually([&] { return feed.status().dropped_for("a value that is not finite") > 0; }, kFeedWait));
  // The only variable of the mapping was dropped, so no record may be counted and nothing may pass
  // for fed.
  EXPECT_EQ(feed.status().records, 0u);
  EXPECT_TRUE(feed.status().fed.empty());
}

TEST(XPlaneUdpFeed, UntilXPlaneAnswersNoKeyEventGoesAndTheWaitSaysWhereToAllowUdp) {
  XPlaneUdpFeed feed(read_xplane_mapping(GAUGES_XPLANE_MAPPING),
                     XPlaneAddress{"127.0.0.1", StandInSimulator::free_port()}, 0.2);
  Simulation simulation;
  // From here on the simulation's key events go to the feed, so this has to come before the event
  // is received.
  feed.take_key_events(simulation);
  simulation.receive({kSelectedAltitudeUpEvent, 0});
  EXPECT_EQ(feed.status().unsent, 1u);
  EXPECT_STREQ(feed.status().last_unsent, "X-Plane has not answered yet, so nothing is sent to it");
  EXPECT_EQ(simulation.get(kSelectedAltitudeVariable), 0);  // nor taken by the host's own simulation
  EXPECT_FALSE(feed.wait_for_record(0.3));
  // Waiting and not lost: a feed can lose only what it once had, and no record has come.
  EXPECT_EQ(feed.status().state, FeedStatus::State::Waiting);
  EXPECT_NE(feed.description().when_silent.find("Settings > Network"), std::string::npos);
  EXPECT_NE(feed.description().banner.find("subscribing to X-Plane at 127.0.0.1:"), std::string::npos);
}

}  // namespace
