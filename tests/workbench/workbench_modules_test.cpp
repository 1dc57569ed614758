// The page's module folder: a module file is on a panel once, whatever name
// reaches it, and a panel finds the modules beside it, in either form of module.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/serve/answer_json.h"
#include "host/workbench/workbench.h"
#include "tests/support/expect_error.h"
#include "tests/panel/panel_files.h"
#include "tests/support/module_forms.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class WorkbenchModules : public testing::TestWithParam<TestedModuleForm> {
 protected:
  // A folder of the test's own holding the spoiler indicator and the EPR gauge
  // in the form under test, and a panel file of the spoiler indicator alone.
  fs::path module_folder(const std::string& name) const {
    const fs::path folder = scratch_folder() / (GetParam().name + "_" + name);
    fs::create_directories(folder);
    fs::copy_file(GetParam().path("vq4.spoilers"), folder / "vq4.spoilers.gau");
    fs::copy_file(GetParam().path("EPR"), folder / "EPR.gau");
    return folder;
  }
  std::string spoilers_panel(const fs::path& folder) const {
    return write_panel_file(folder.filename().string() + ".json",
                            panel_json(400, 300, gauge_entry((folder / "vq4.spoilers.gau").string(), "vq4.spoilers", 0, 0),
                                       {.name = "spoilers"}));
  }
};

TEST_P(WorkbenchModules, ALinkToAModuleOnThePanelIsThatModule) {
  const fs::path folder = module_folder("links");
  fs::create_hard_link(folder / "vq4.spoilers.gau", folder / "spoilers_again.gau");
  const std::string panel = spoilers_panel(folder);
  Workbench workbench({panel, folder.string(), ""});

  const Json listed = answer_json(workbench.modules());
  for (const Json& module : listed["modules"])
    EXPECT_EQ(module["on_panel"], module["name"] != "EPR.gau") << module["name"];
  if (const auto e = thrown<WorkbenchError>([&] { workbench.add_module("spoilers_again.gau"); },
                                            "a link to the module on the panel was added")) {
    EXPECT_EQ(e->kind(), WorkbenchError::Kind::Conflict);
    EXPECT_NE(std::string(e->what()).find("already on the panel, as gauge \"vq4.spoilers\""), std::string::npos)
        << e->what();
  }
  EXPECT_EQ(answer_json(workbench.add_module("EPR.gau"))["gauges"].size(), 2u);
}

// Adding a module loads the panel again; when one of the panel's own module
// files has gone or been rebuilt broken, the addition is refused, naming it, and
// the running panel goes on as it was.
TEST_P(WorkbenchModules, AnAdditionThePanelCannotTakeLeavesTheRunningPanel) {
  struct Breakage {
    const char* what;
    void (*apply)(const fs::path& module);
  };
  const Breakage breakages[] = {
      {"renamed", [](const fs::path& module) { fs::rename(module, fs::path(module) += ".old"); }},
      // As a linker writes: a new file in the old one's place (the running module keeps the old).
      {"rebuilt broken",
       [](const fs::path& module) {
         fs::remove(module);
         std::ofstream(module) << "not a module";
       }},
  };
  for (const Breakage& breakage : breakages) {
    SCOPED_TRACE(breakage.what);
    const fs::path folder = module_folder(std::string(breakage.what).substr(0, 6));
    const std::string panel = spoilers_panel(folder);
    Workbench workbench({panel, folder.string(), ""});
    workbench.run_round();
    const std::uint64_t paint = answer_json(workbench.pictures().open_lane(1)->changes(0, PictureFormat::Png))["paint"];

    breakage.apply(folder / "vq4.spoilers.gau");
    if (const auto e = thrown<WorkbenchError>([&] { workbench.add_module("EPR.gau"); }, "the module was added")) {
      EXPECT_EQ(e->kind(), WorkbenchError::Kind::Refused);
      EXPECT_NE(std::string(e->what()).find("vq4.spoilers.gau could not be loaded again"), std::string::npos)
          << e->what();
    }
    const Json running = answer_json(workbench.panel());
    ASSERT_EQ(running["gauges"].size(), 1u);
    EXPECT_EQ(running["gauges"][0]["fault"], nullptr);
    workbench.set_variable(325, 8192);
    workbench.run_round();
    EXPECT_GT(answer_json(workbench.pictures().open_lane(1)->changes(paint, PictureFormat::Png))["boxes"].size(), 0u);  // it still runs and paints
  }
}

// Served by a bare file name, by a relative path or by an absolute one, a panel
// offers the modules that sit beside it.
TEST_P(WorkbenchModules, APanelOffersTheModulesBesideItWhateverPathNamesIt) {
  const fs::path folder = module_folder("beside");
  std::ofstream(folder / "panel.json")
      << panel_json(400, 300, gauge_entry("vq4.spoilers.gau", "vq4.spoilers", 0, 0), {.name = "beside"});
  std::ofstream(folder / "empty.json") << panel_json(400, 300, "", {.name = "empty"});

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
    EXPECT_EQ(answer_json(workbench.modules())["modules"].size(), 2u) << panel;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, WorkbenchModules, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
