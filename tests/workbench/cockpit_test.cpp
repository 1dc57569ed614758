// Several panels served side by side over one simulation: each under its own
// number, with its own pages and push, every gauge reading and writing the one
// aircraft's variables.
#include <chrono>
#include <thread>

#include "tests/panel/panel_files.h"
#include "tests/support/expect_error.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

using std::chrono::milliseconds;

// The name goes into both the file's name and the panel's own, so a second call with the same name
// writes to the same path. The reload test relies on this to change a panel's file under its
// running workbench.
std::string panel_file(const std::string& name, const std::string& gauges) {
  return write_panel_file("cockpit_" + name + ".json", panel_json(300, 200, gauges, {.name = name}));
}

std::string gauge(const std::string& module, const std::string& name) { return gauge_entry(module, name, 10, 10, 140, 140); }

// Two workbenches share one simulation behind one server: "flight" with the spoiler indicator,
// then "engine" with the EGT gauge. Only the first module form is used, since the tests here are
// about panels and not about forms.
class Cockpit : public testing::Test {
 protected:
  void SetUp() override {
    const TestedModuleForm& form = module_forms().front();
    const std::string flight = panel_file("flight", gauge(form.path("vq4.spoilers"), "vq4.spoilers"));
    const std::string engine = panel_file("engine", gauge(form.path("OWK_QL6.egt.3"), "OWK_QL6.egt.3"));
    first = std::make_unique<Workbench>(WorkbenchOptions{flight, form.directory, "", nullptr, &simulation});
    second = std::make_unique<Workbench>(WorkbenchOptions{engine, form.directory, "", nullptr, &simulation});
    first->start_rounds();
    second->start_rounds();
    // The order of this list sets the numbers: the first workbench answers under /1 and the second
    // under /2.
    server = std::make_unique<WorkbenchServer>(std::vector<Workbench*>{first.get(), second.get()},
                                               ServerOptions{GAUGES_WEB_FOLDER});
    // Port 0 lets the system pick a free one, so the client can only be made once start has
    // returned the real number.
    port = server->start("127.0.0.1", 0);
    client = std::make_unique<HttpClient>(port);
  }

  // The status is not checked and a body that is not JSON throws, so tests that expect an error
  // reply call the client directly.
  Json get(const std::string& target) { return Json::parse(client->request("GET", target).body); }

  // Members are destroyed in reverse order, so the simulation, which both workbenches point to,
  // goes last, and the server goes before the workbenches whose pointers it was given.
  SharedSimulation simulation;
  std::unique_ptr<Workbench> first, second;
  std::unique_ptr<WorkbenchServer> server;
  std::unique_ptr<HttpClient> client;
  int port = 0;
};

TEST_F(Cockpit, EachPanelIsServedUnderItsNumber) {
  const Json panels = get("/api/panels")["panels"];
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[1]["name"], "engine");
  EXPECT_EQ(panels[1]["display"], "/2/display");
  EXPECT_EQ(get("/api/panel")["name"], "flight") << "the first panel is also at /";
  EXPECT_EQ(get("/1/api/panel")["name"], "flight");
  EXPECT_EQ(get("/2/api/panel")["name"], "engine");
  const HttpReply display = client->request("GET", "/2/display");
  EXPECT_EQ(display.status, 200);
  EXPECT_NE(display.body.find("<canvas"), std::string::npos);
  const HttpReply beyond = client->request("GET", "/3/api/panel");
  EXPECT_EQ(beyond.status, 404);
  EXPECT_NE(beyond.body.find("the panels are 1 to 2"), std::string::npos);
}

TEST_F(Cockpit, EachPanelPushesItsOwnPaints) {
  PushClient engine(port, "/2/api/push");
  const Json whole = Json::parse(engine.next(milliseconds(5000)).value_or("{}"));
  EXPECT_TRUE(whole["whole"]);
  EXPECT_EQ(whole["size"], Json::array({300, 200}));
  // Counted while `engine` is still in scope; it is the only push client this test opens.
  EXPECT_EQ(server->pushed_pages(), 1u);
}

TEST_F(Cockpit, EveryPanelsGaugesActOnTheOneSimulation) {
  // Set through the second panel, while the press below goes through the first: both must show up
  // in the one simulation.
  EXPECT_EQ(client->request("POST", "/2/api/variables", R"({"id": 214, "value": 21000})").status, 200);
  // The right half of the spoiler indicator, in the first panel, steps the spoilers up.
  const Json spoilers = get("/1/api/panel")["gauges"][0];
  // The box is x, y, width, height within the panel. With the gauge at 10, 10 and 140 wide, the
  // press lands at 110, 55, right of its middle at x = 80.
  const int x = spoilers["box"][0].get<int>() + 100, y = spoilers["box"][1].get<int>() + 45;
  EXPECT_EQ(client->request("POST", "/1/api/mouse", Json{{"action", "press"}, {"x", x}, {"y", y}}.dump()).status, 200);
  EXPECT_EQ(client->request("POST", "/1/api/mouse", Json{{"action", "release"}, {"x", x}, {"y", y}}.dump()).status, 200);
  // The rounds started in SetUp are still running, so the variables are read under the
  // simulation's mutex, taken only after the last request.
  const std::lock_guard lock(simulation.mutex());
  EXPECT_EQ(simulation.simulation().get(214), 21000);
  EXPECT_GT(simulation.simulation().get(325), 0);
}

TEST_F(Cockpit, APanelShowingAModuleOfAnotherIsRefused) {
  const TestedModuleForm& form = module_forms().front();
  const std::string third = panel_file("third", gauge(form.path("OWK_QL6.egt.3"), "OWK_QL6.egt.3"));
  expect_error<PanelFileError>([&] { Workbench refused(WorkbenchOptions{third, form.directory, "", nullptr, &simulation}); },
                               "is on the panel \"engine\" already", "a module on two panels was taken");
  EXPECT_EQ(get("/api/panels")["panels"].size(), 2u);
}

// Each panel runs at its own cadence, its sweep and its holds at their own pace,
// whatever the first panel's is.
TEST(Cockpits, EachPanelRunsAtItsOwnCadence) {
  const TestedModuleForm& form = module_forms().front();
  const auto at_cadence = [&](const std::string& name, const std::string& module, const std::string& gauge_name, int cadence) {
    return write_panel_file("cadence_" + name + ".json", panel_json(300, 200, gauge(form.path(module), gauge_name),
                                                                    {.name = name, .cadence = double(cadence)}));
  };
  SharedSimulation simulation;
  Workbench slow(WorkbenchOptions{at_cadence("slow", "vq4.spoilers", "vq4.spoilers", 6), form.directory, "", nullptr, &simulation});
  Workbench fast(WorkbenchOptions{at_cadence("fast", "OWK_QL6.egt.3", "OWK_QL6.egt.3", 30), form.directory, "", nullptr, &simulation});
  slow.start_rounds();
  fast.start_rounds();
  WorkbenchServer server(std::vector<Workbench*>{&slow, &fast}, {GAUGES_WEB_FOLDER});
  HttpClient client(server.start("127.0.0.1", 0));
  // Up in 2 s and down in 2 s: after 1 s, half way up.
  ASSERT_EQ(client.request("POST", "/2/api/sweep", R"({"id": 214, "from": 0, "to": 28000, "seconds": 4})").status, 200);
  std::this_thread::sleep_for(milliseconds(1000));
  const Json variables = Json::parse(client.request("GET", "/2/api/variables").body)["variables"];
  server.stop();
  // Stays -1 if variable 214 is not listed, which fails the lower bound.
  double swept = -1;
  for (const Json& v : variables)
    if (v["id"] == 214) swept = number_from_json(v["value"]);
  EXPECT_GT(swept, 9000) << "the sweep ran at the panel's cadence";
  EXPECT_LT(swept, 22000);
}

TEST_F(Cockpit, AModuleOnOnePanelCannotBeAddedToAnother) {
  const HttpReply added = client->request("POST", "/1/api/modules", R"({"name": "OWK_QL6.egt.3.gau"})");
  EXPECT_EQ(added.status, 409);
  // The raw body is searched, not parsed JSON, so the quotes around the name are matched with the
  // backslashes JSON puts before them.
  EXPECT_NE(added.body.find("already on the panel \\\"engine\\\""), std::string::npos) << added.body;
}

TEST_F(Cockpit, APanelFileReadAgainCannotTakeAModuleOfAnother) {
  const TestedModuleForm& form = module_forms().front();
  // Writes over the file the first workbench was loaded from, now naming the second panel's
  // module. The reload must be refused as a whole: the spoiler indicator is still the first
  // panel's gauge afterwards.
  panel_file("flight", gauge(form.path("OWK_QL6.egt.3"), "OWK_QL6.egt.3"));
  const HttpReply read = client->request("POST", "/1/api/panel/reload", "{}");
  EXPECT_EQ(read.status, 409);
  EXPECT_NE(read.body.find("is on the panel \\\"engine\\\" already"), std::string::npos) << read.body;
  EXPECT_EQ(get("/1/api/panel")["gauges"][0]["gauge"], "vq4.spoilers");
}

}  // namespace
