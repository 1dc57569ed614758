// A panel fed by a simulator that carries some of its variables: each value's
// source (fed, held, unfed, set), the gauges nothing fed drives dimmed, and
// with --when-lost fail the fed gauges' systems failed while the feed is lost.
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "host/feed/flightgear_feed.h"
#include "host/serve/answer_json.h"
#include "tests/support/fed_record.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

using std::chrono::milliseconds;

// A feed of the altitudes and the first exhaust temperature, nothing of the spoilers.
FeedProtocol partial_protocol() {
  // The chunks' order is the order of the fields in a record, so the text sent by record() must
  // carry three numbers in this same order, separated by commas.
  std::string chunks;
  for (const char* name : {"altitude", "selected_altitude", "exhaust_temperature_1"})
    chunks += std::string("<chunk><name>") + name + "</name><node>/x/" + name + "</node><type>float</type></chunk>";
  return parse_feed_protocol("<PropertyList><generic><output><binary_mode>false</binary_mode>"
                             "<var_separator>,</var_separator><line_separator>newline</line_separator>" +
                                 chunks + "</output></generic></PropertyList>",
                             "partial.xml");
}

class VariableSources : public testing::Test {
 protected:
  void open(WorkbenchOptions::WhenLost when_lost) {
    // The feed must exist before the options take its address below. It is given the simulator's
    // input port, so the simulator has to be up first.
    feed.emplace(partial_protocol(), FlightGearAddress{"127.0.0.1", 0, simulator.input_port()}, 0.3);
    WorkbenchOptions options = small_panel(module_forms().front());
    // Leaves the feed as the only thing that could drive the variables, with no flight file beside
    // it.
    options.flight_path.clear();
    options.feed = &*feed;
    options.when_lost = when_lost;
    workbench = std::make_unique<Workbench>(options);
  }
  // Sending alone changes nothing the tests read; the round afterwards takes the record in. The
  // assertion leaves only this helper when it fails, and the calling test goes on.
  void record() {
    ASSERT_TRUE(send_record(simulator, *feed, "1500,4000,21000\n"));
    workbench->run_round();
  }
  std::string source(int id) {
    const Json variables = answer_json(workbench->variables());
    // The pointer leads into the local answer, so that answer needs a name and must live until the
    // value is copied out.
    if (const Json* v = find_by(variables["variables"], "id", id)) return (*v)["source"];
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and a source that matches no expectation is returned.
    ADD_FAILURE() << "no variable " << id;
    return "";
  }
  Json gauge(int index) { return answer_json(workbench->panel())["gauges"][std::size_t(index)]; }
  Json system(int number) {
    const Json failures = answer_json(workbench->failures());
    if (const Json* s = find_by(failures["systems"], "system", number)) return *s;
    ADD_FAILURE() << "no system " << number;
    return Json::object();
  }
  // The wait must outlast the time the feed allows without a record, so it goes with the 0.3 given
  // to the feed in open(). The round afterwards lets the workbench act on the loss.
  void lose_the_feed() {
    std::this_thread::sleep_for(milliseconds(500));
    workbench->run_round();
  }

  // The order matters: members are destroyed last to first, so the workbench goes before the feed
  // it points to, and the feed before the simulator.
  StandInSimulator simulator;
  std::optional<FlightGearFeed> feed;
  std::unique_ptr<Workbench> workbench;
};

// One variable is walked through its sources, so each step depends on those before it. The latest
// writer decides: a record makes 109 "fed", a page's setting makes it "set", and the next record
// makes it "fed" again.
TEST_F(VariableSources, EachValueSaysWhereItComesFrom) {
  open(WorkbenchOptions::WhenLost::Hold);
  workbench->run_round();
  EXPECT_EQ(source(109), "unfed") << "nothing came yet";
  record();
  EXPECT_EQ(source(109), "fed");
  EXPECT_EQ(source(214), "fed");
  EXPECT_EQ(source(325), "unfed") << "the feed carries no spoiler";
  workbench->set_variable(325, 8000);
  EXPECT_EQ(source(325), "set");
  workbench->set_variable(109, 9000);
  workbench->run_round();
  EXPECT_EQ(source(109), "set") << "no record came since: the page's value stands";
  record();
  EXPECT_EQ(source(109), "fed") << "the simulator's record sets it over the page's value";
  lose_the_feed();
  EXPECT_EQ(source(109), "held");
  EXPECT_EQ(source(214), "held");
  // Only 214 is set here. That 109 still says "held" below shows that a setting touches its own
  // variable and not the whole lost feed.
  workbench->set_variable(214, 7000);
  workbench->run_round();
  EXPECT_EQ(source(214), "set") << "set by hand while the feed is lost, not the value it held";
  EXPECT_EQ(source(109), "held");
}

TEST_F(VariableSources, ASweepThatStoppedLeavesItsValueSetUntilARecordComes) {
  open(WorkbenchOptions::WhenLost::Hold);
  record();
  workbench->sweep(VariableSweep::Settings{109, 0, 99900, 2});
  // This record carries a value for 109 too, yet the running sweep keeps the variable, so its
  // source is "set" and not "fed".
  record();
  EXPECT_EQ(source(109), "set");
  workbench->sweep(std::nullopt);
  workbench->run_round();
  EXPECT_EQ(source(109), "set") << "the sweep's last value stands";
  record();
  EXPECT_EQ(source(109), "fed");
}

TEST_F(VariableSources, AGaugeNothingFedDrivesIsDimmed) {
  open(WorkbenchOptions::WhenLost::Hold);
  record();
  EXPECT_TRUE(gauge(kSpoilers)["unfed"]);
  EXPECT_FALSE(gauge(kAltitudeSelector)["unfed"]);
  EXPECT_FALSE(gauge(kExhaustTemperature)["unfed"]);
  // A panel with no feed dims nothing.
  Workbench alone(small_panel(module_forms().front()));
  // The same gauge was unfed above. Here its variable has no feed either, but the mark is given
  // only on a panel that has one.
  EXPECT_FALSE(answer_json(alone.panel())["gauges"][kSpoilers]["unfed"]);
}

// The two flags keep the causes apart: the loss sets failed_by_feed and leaves failed_here false,
// so records coming back can lift the failure without touching one made by hand.
TEST_F(VariableSources, ALostFeedFailsWhatItFedWhenAskedAndRepairsItWhenRecordsCome) {
  open(WorkbenchOptions::WhenLost::Fail);
  record();
  EXPECT_FALSE(system(2)["failed"]);
  lose_the_feed();
  EXPECT_TRUE(system(2)["failed"]);
  EXPECT_TRUE(system(2)["failed_by_feed"]);
  EXPECT_FALSE(system(2)["failed_here"]);
  record();
  EXPECT_FALSE(system(2)["failed"]) << "records came again";
}

// The same record and loss as in the test above, with Hold passed instead of Fail: system 2 must
// stay working.
TEST_F(VariableSources, ALostFeedHoldsByDefault) {
  open(WorkbenchOptions::WhenLost::Hold);
  record();
  lose_the_feed();
  EXPECT_FALSE(system(2)["failed"]);
}

}  // namespace
