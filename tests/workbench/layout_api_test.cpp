// The designer's routes: an edit of the layout is refused with a panel file's
// bounds and messages and changes nothing, or is made with the gauges running
// on; a save keeps what the editor does not know, refuses to overwrite a file
// changed on disk unless told, and the file can be read again.
#include <filesystem>
#include <fstream>

#include "host/json/json.h"
#include "host/serve/server_routes.h"
#include "host/workbench/workbench.h"
#include "tests/support/module_forms.h"
#include "tests/support/scratch_folder.h"

namespace {

// Two gauges side by side on a 400 x 300 panel, with a key and an entry the host does not know.
std::string two_gauge_panel(const TestedModuleForm& form) {
  return write_scratch_file("layout_" + form.name + ".json", R"({
  "name": "layout",
  "size": [400, 300],
  "background": "#202428",
  "designer": {"grid": 10},
  "gauges": [
    {"module": ")" + form.path("vq4.spoilers") + R"(", "gauge": "vq4.spoilers", "position": [10, 10], "note": "left"},
    {"module": ")" + form.path("EPR") + R"(", "gauge": "Epr", "position": [150, 10], "size": [150, 150]}
  ]
})");
}

class LayoutApi : public testing::TestWithParam<TestedModuleForm> {
 protected:
  void SetUp() override {
    path = two_gauge_panel(GetParam());
    workbench = std::make_unique<Workbench>(WorkbenchOptions{path, GetParam().directory, ""});
  }
  ServerReply post(const std::string& route, const std::string& body) {
    Workbench* const panels[] = {workbench.get()};
    return answer_request({*workbench, panels}, {"POST", route, {}, body});
  }
  Json panel() { return Json::parse(post_get("/api/panel").body); }
  ServerReply post_get(const std::string& route) {
    Workbench* const panels[] = {workbench.get()};
    return answer_request({*workbench, panels}, {"GET", route, {}, ""});
  }
  // The panel file as another editor writes it meanwhile: `from` in its text
  // made `to`, in place. The text it holds then.
  std::string change_on_disk(const std::string& from, const std::string& to) {
    std::string text = file_text(path);
    text.replace(text.find(from), from.size(), to);
    std::ofstream(path, std::ios::trunc) << text;
    return text;
  }

  std::string path;
  std::unique_ptr<Workbench> workbench;
};

TEST_P(LayoutApi, AnEditIsRefusedAsAPanelFileIsAndChangesNothing) {
  struct Case {
    const char* body;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {R"({"edit": "move", "gauge": 0, "x": 390, "y": 10})", 422, "gauge 1 (\"vq4.spoilers\"): lies off the panel"},
      {R"({"edit": "move", "gauge": 0, "x": 100, "y": 10})", 422, "gauge 1 (\"vq4.spoilers\"): overlaps gauge 2"},
      {R"({"edit": "move", "gauge": 1, "x": -1, "y": 10})", 422, "lies off the panel"},
      {R"({"edit": "move", "gauge": 0, "x": 1, "y": 200000})", 422, "\"position\" must be [x, y], integers up to 100000"},
      {R"({"edit": "resize", "gauge": 1, "width": 0, "height": 10})", 422, "\"size\" must be [width, height]"},
      {R"({"edit": "resize", "gauge": 1, "width": 300, "height": 150})", 422, "lies off the panel"},
      {R"({"edit": "size", "width": 30000, "height": 30000})", 422, "more than 16777216"},
      {R"({"edit": "size", "width": 200, "height": 300})", 422, "lies off the panel"},
      {R"({"edit": "background", "background": "red"})", 422, "\"background\" must be a colour \"#RRGGBB\""},
      {R"({"edit": "background", "background": "#-00001"})", 422, "\"background\" must be a colour \"#RRGGBB\""},
      {R"({"edit": "move", "gauge": 7, "x": 0, "y": 0})", 404, "no gauge 7"},
      {R"({"edit": "remove", "gauge": 2})", 404, "no gauge 2"},
      {R"({"edit": "rotate", "gauge": 0})", 400, "\"edit\" must be"},
      {R"({"edit": "move", "gauge": 0, "y": 0})", 400, "\"x\" is missing"},
      {R"({"edit": "move", "gauge": 0, "x": 1.5, "y": 0})", 400, "\"x\" must be an integer"},
      {R"({"gauge": 0})", 400, "\"edit\" is missing"},
  };
  const Json before = panel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const ServerReply reply = post("/api/layout", c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_NE(Json::parse(reply.body)["error"].get<std::string>().find(c.message), std::string::npos) << reply.body;
  }
  const Json after = panel();
  EXPECT_EQ(after["gauges"], before["gauges"]);
  EXPECT_EQ(after["size"], before["size"]);
  EXPECT_FALSE(after["unsaved"]);
}

TEST_P(LayoutApi, AnEditMovesTheRunningGaugeAndASaveKeepsWhatTheEditorDoesNotKnow) {
  workbench->set_variable(208, 5600);
  const ServerReply moved = post("/api/layout", R"({"edit": "move", "gauge": 1, "x": 200, "y": 120})");
  ASSERT_EQ(moved.status, 200) << moved.body;
  EXPECT_EQ(Json::parse(moved.body)["gauges"][1]["box"], Json::array({200, 120, 150, 150}));
  EXPECT_TRUE(Json::parse(moved.body)["unsaved"]);
  for (int i = 0; i < 40; ++i) workbench->run_round();
  // The gauge ran on in its new place: its needle on 400.
  const Json records = Json::parse(post_get("/api/gauges/1/records").body);
  EXPECT_EQ(records["state"][1]["value"], 400);
  ASSERT_EQ(post("/api/layout", R"({"edit": "background", "background": "#102030"})").status, 200);
  ASSERT_EQ(post("/api/panel/save", "{}").status, 200);
  const Json saved = Json::parse(file_text(path));
  EXPECT_EQ(saved["gauges"][1]["position"], Json::array({200, 120}));
  EXPECT_EQ(saved["background"], "#102030");
  EXPECT_EQ(saved["designer"], Json({{"grid", 10}})) << "a key the host does not know is kept";
  EXPECT_EQ(saved["gauges"][0]["note"], "left");
  EXPECT_FALSE(saved["gauges"][0].contains("size")) << "a size the file did not give is not written";
  EXPECT_FALSE(panel()["unsaved"]);
}

TEST_P(LayoutApi, AFileChangedOnDiskIsNotOverwrittenUnlessToldAndCanBeReadAgain) {
  ASSERT_EQ(post("/api/layout", R"({"edit": "remove", "gauge": 0})").status, 200);
  // Another editor writes the file meanwhile.
  const std::string changed = change_on_disk("\"layout\"", "\"changed\"");
  const ServerReply refused = post("/api/panel/save", "{}");
  EXPECT_EQ(refused.status, 409) << refused.body;
  EXPECT_EQ(file_text(path), changed) << "the file is as the other editor left it";
  // Read again: the other editor's panel, both gauges.
  const ServerReply read = post("/api/panel/reload", "{}");
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(Json::parse(read.body)["name"], "changed");
  EXPECT_EQ(Json::parse(read.body)["gauges"].size(), 2u);
  // Or overwritten, when told.
  ASSERT_EQ(post("/api/layout", R"({"edit": "remove", "gauge": 0})").status, 200);
  change_on_disk(changed, changed + "\n");
  EXPECT_EQ(post("/api/panel/save", "{}").status, 409);
  EXPECT_EQ(post("/api/panel/save", R"({"overwrite": true})").status, 200);
  EXPECT_EQ(Json::parse(file_text(path))["gauges"].size(), 1u);
  // Saved as another file beside it; the panel is that file's from then on.
  const std::string name = "copy_" + GetParam().name + ".json";
  const ServerReply as = post("/api/panel/save", Json{{"as", name}}.dump());
  ASSERT_EQ(as.status, 200) << as.body;
  const std::string copy = (std::filesystem::path(path).parent_path() / name).string();
  EXPECT_EQ(Json::parse(as.body)["saved"], copy);
  EXPECT_EQ(panel()["file"], copy);
  for (const char* named : {R"({"as": "../copy.json"})", R"({"as": ""})", R"({"as": "", "overwrite": true})"}) {
    SCOPED_TRACE(named);
    EXPECT_EQ(post("/api/panel/save", named).status, 422);
  }
}

// A file read again that the panel cannot show (its gauge is not the module's)
// leaves the layout as it was, and that file is still one changed on disk.
TEST_P(LayoutApi, AFileReadAgainThatCannotBeShownIsNotOverwrittenSilently) {
  ASSERT_EQ(post("/api/layout", R"({"edit": "remove", "gauge": 0})").status, 200);
  const std::string changed = change_on_disk("\"Epr\"", "\"ADI\"");
  const ServerReply read = post("/api/panel/reload", "{}");
  EXPECT_EQ(read.status, 422) << read.body;
  EXPECT_EQ(panel()["gauges"].size(), 1u) << "the layout as it was";
  EXPECT_EQ(post("/api/panel/save", "{}").status, 409);
  EXPECT_EQ(file_text(path), changed);
}

INSTANTIATE_TEST_SUITE_P(Forms, LayoutApi, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
