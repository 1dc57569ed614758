// A module whose code faults stops on its own gauge, shown as faulted; the rest
// of the panel goes on, in either form of module.
#include <gtest/gtest.h>

#include "host/serve/answer_json.h"
#include "host/workbench/workbench.h"
#include "tests/fixtures/misbehaving_gauge.h"
#include "tests/panel/panel_files.h"
#include "tests/support/module_forms.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

class WorkbenchFault : public testing::TestWithParam<TestedModuleForm> {};

TEST_P(WorkbenchFault, AFaultingModuleStopsAloneOnItsGauge) {
  // A crash in either form: a write to memory the module may not touch.
  const std::string fixture = GetParam().fixture(GetParam().in_process ? "native_segv" : "writes_code");
  const std::string path = write_panel_file(
      "faulting.json", panel_json(300, 200,
                                  gauge_entry(GetParam().path("vq4.spoilers"), "vq4.spoilers", 0, 0) + ", " +
                                      gauge_entry(fixture, "fixture", 100, 0, 150, 150),
                                  {.name = "faulting"}));
  Workbench workbench({path, GetParam().directory, ""});
  workbench.run_round();
  EXPECT_TRUE(answer_json(workbench.panel())["gauges"][1]["fault"].is_null());
  workbench.set_variable(kMisbehaveVariable, 1);
  workbench.run_round();
  const Json panel = answer_json(workbench.panel());
  EXPECT_TRUE(panel["gauges"][0]["fault"].is_null());
  ASSERT_TRUE(panel["gauges"][1]["fault"].is_string());
  EXPECT_NE(panel["gauges"][1]["fault"].get<std::string>().find("input callback"), std::string::npos)
      << panel["gauges"][1]["fault"];
  bool logged = false;
  const Json events = answer_json(workbench.events(0, 1));
  for (const Json& e : events["events"]) logged = logged || e["kind"] == "fault";
  EXPECT_TRUE(logged);
  // The spoiler indicator still takes its clicks and its rounds; the panel still draws.
  const Json press = answer_json(workbench.mouse(MouseAction::Press, 70, 40));
  EXPECT_EQ(press["action"], "handler");
  workbench.run_round();
  const Json variables = answer_json(workbench.variables());
  const Json* spoiler = find_by(variables["variables"], "id", kSpoilerLeftVariable);
  ASSERT_NE(spoiler, nullptr) << "no variable " << kSpoilerLeftVariable;
  EXPECT_GT((*spoiler)["value"].get<double>(), 0);
  EXPECT_FALSE(answer_json(workbench.pictures().open_lane(1)->changes(0, PictureFormat::Png))["boxes"].empty());
  // A press on the faulted gauge reaches no module code.
  EXPECT_EQ(answer_json(workbench.mouse(MouseAction::Press, 200, 50))["fault"], panel["gauges"][1]["fault"]);
}

INSTANTIATE_TEST_SUITE_P(Forms, WorkbenchFault, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
