// The page's module folder: a module file is on a panel once, whatever name
// reaches it, and a panel finds the modules beside it, in either form of module.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/serve/workbench.h"
#include "tests/support/module_forms.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class WorkbenchModules : public testing::TestWithParam<TestedModuleForm> {};

TEST_P(WorkbenchModules, ALinkToAModuleOnThePanelIsThatModule) {
  const fs::path folder = scratch_folder() / GetParam().name;
  fs::create_directories(folder);
  fs::copy_file(GetParam().path("vq4.spoilers"), folder / "vq4.spoilers.gau");
  fs::create_hard_link(folder / "vq4.spoilers.gau", folder / "spoilers_again.gau");
  fs::copy_file(GetParam().path("EPR"), folder / "EPR.gau");
  const std::string panel = write_scratch_file(
      GetParam().name + ".json",
      R"({"name": "links", "size": [400, 300], "background": "#202428", "gauges": [
          {"module": ")" + (folder / "vq4.spoilers.gau").string() + R"(", "gauge": "vq4.spoilers", "position": [0, 0]}]})");
  Workbench workbench({panel, folder.string(), ""});

  const Json listed = workbench.modules();
  for (const Json& module : listed["modules"])
    EXPECT_EQ(module["on_panel"], module["name"] != "EPR.gau") << module["name"];
  try {
    workbench.add_module("spoilers_again.gau");
    ADD_FAILURE() << "a link to the module on the panel was added";
  } catch (const WorkbenchError& e) {
    EXPECT_EQ(e.status(), 409);
    EXPECT_NE(std::string(e.what()).find("already on the panel, as gauge \"vq4.spoilers\""), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(workbench.add_module("EPR.gau")["gauges"].size(), 2u);
}

// Served by a bare file name, by a relative path or by an absolute one, a panel
// offers the modules that sit beside it.
TEST_P(WorkbenchModules, APanelOffersTheModulesBesideItWhateverPathNamesIt) {
  const fs::path folder = scratch_folder() / (GetParam().name + "_beside");
  fs::create_directories(folder);
  fs::copy_file(GetParam().path("vq4.spoilers"), folder / "vq4.spoilers.gau");
  fs::copy_file(GetParam().path("EPR"), folder / "EPR.gau");
  std::ofstream(folder / "panel.json") << R"({"name": "beside", "size": [400, 300], "background": "#202428",
      "gauges": [{"module": "vq4.spoilers.gau", "gauge": "vq4.spoilers", "position": [0, 0]}]})";
  std::ofstream(folder / "empty.json") << R"({"name": "empty", "size": [400, 300], "background": "#202428",
      "gauges": []})";

  const struct WorkingFolder {
    fs::path before = fs::current_path();
    ~WorkingFolder() { fs::current_path(before); }
  } working_folder;
  fs::current_path(folder);
  for (const std::string& panel : {std::string("panel.json"), std::string("./panel.json"),
                                   (folder / "panel.json").string(), std::string("empty.json")}) {
    const std::string modules_dir = default_modules_folder(panel, read_panel_file(panel));
    EXPECT_EQ(modules_dir, folder.string()) << panel;
    Workbench workbench({panel, modules_dir, ""});
    EXPECT_EQ(workbench.modules()["modules"].size(), 2u) << panel;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, WorkbenchModules, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
