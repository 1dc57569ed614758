// A panel fed by a simulator that has not been heard from yet: a press whose key
// event has nowhere to go changes nothing, and says so.
#include <gtest/gtest.h>

#include "host/feed/flightgear_feed.h"
#include "host/serve/answer_json.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

TEST(WorkbenchFeed, APressWhileTheFeedWaitsIsSaidNotToBeSent) {
  FlightGearFeed feed(read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL), FlightGearAddress{"127.0.0.1", 0, 0});
  WorkbenchOptions options = small_panel(module_forms().front());
  options.feed = &feed;
  Workbench workbench(options);
  const Json gauge = answer_json(workbench.panel())["gauges"][kAltitudeSelector];
  // The selector's right area, a step up.
  const int x = gauge["box"][0].get<int>() + 70, y = gauge["box"][1].get<int>() + 27;
  const Json press = answer_json(workbench.mouse(MouseAction::Press, x, y));
  EXPECT_EQ(press["key_event"]["id"], 65892);
  ASSERT_TRUE(press["not_sent"].is_string()) << press;
  EXPECT_NE(press["not_sent"].get<std::string>().find("no simulator has been heard yet"), std::string::npos);
  workbench.mouse(MouseAction::Release, x, y);
  workbench.run_round();
  const Json variables = answer_json(workbench.variables());
  const Json* selected = find_by(variables["variables"], "id", 109);
  ASSERT_NE(selected, nullptr) << "no variable 109";
  EXPECT_EQ((*selected)["value"], 0) << "the host's own simulation does not take it either";
  bool logged = false;
  const Json events = answer_json(workbench.events(0, kAltitudeSelector));
  for (const Json& e : events["events"])
    logged = logged || e["name"] == "not sent to the simulator";
  EXPECT_TRUE(logged);
}

}  // namespace
