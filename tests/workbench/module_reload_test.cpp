// A watched panel loads a gauge's module again in its place when its file
// changes, whichever way it was written: renamed over or removed and made anew,
// the two ways linkers write their output, or copied over in place, which the
// host survives; a file it refuses leaves the
// old gauge running, marked with why; a burst of writes is one reload. In
// every form of module.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "host/serve/answer_json.h"
#include "host/workbench/workbench.h"
#include "tests/panel/panel_files.h"
#include "tests/support/eventually.h"
#include "tests/support/expect_error.h"
#include "tests/support/module_file_writes.h"
#include "tests/support/module_forms.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class ModuleReload : public testing::TestWithParam<TestedModuleForm> {
 protected:
  // How long a test waits for the watch to load a module again.
  static constexpr milliseconds kReloadWait{10000};

  void SetUp() override {
    const std::string name = "reload_" + GetParam().name;
    folder = scratch_folder() / name;
    fs::create_directories(folder);
    module = (folder / "EPR.gau").string();
    fs::copy_file(GetParam().path("EPR"), module, fs::copy_options::overwrite_existing);
    const std::string panel =
        write_panel_file(name + ".json", panel_json(400, 400, gauge_entry(module, "Epr", 10, 10), {.name = "reload"}));
    WorkbenchOptions options{panel, folder.string(), ""};
    options.watch = true;
    workbench = std::make_unique<Workbench>(options);
    workbench->run_round();
  }

  // The log's entries named so since the test began.
  int logged(const std::string& name) {
    int count = 0;
    const Json events = answer_json(workbench->events(0, -1));
    for (const Json& e : events["events"]) count += e["name"] == name ? 1 : 0;
    return count;
  }
  Json gauge() { return answer_json(workbench->panel())["gauges"][0]; }
  // The gauge still runs: its needle follows its variable, 5600 / 14 = 400.
  void runs() {
    workbench->set_variable(208, 5600);
    for (int i = 0; i < 40; ++i) workbench->run_round();
    const Json records = answer_json(workbench->records(0));
    const Json& needle = records["state"][1];
    EXPECT_EQ(needle["kind"], "needle");
    EXPECT_EQ(needle["value"], 400) << needle;
  }
  std::string bytes_of(const std::string& gauge_module) { return file_text(GetParam().path(gauge_module)); }
  std::string module_bytes() { return bytes_of("EPR"); }

  fs::path folder;
  std::string module;
  std::unique_ptr<Workbench> workbench;
};

TEST_P(ModuleReload, AModuleRenamedOverItIsLoadedAgain) {
  rename_over(module, module_bytes());
  ASSERT_TRUE(eventually([&] { return logged("module loaded again") == 1; }, kReloadWait));
  EXPECT_TRUE(gauge()["reload_refused"].is_null());
  runs();
}

TEST_P(ModuleReload, AModuleRemovedAndMadeAnewIsLoadedAgain) {
  const std::string bytes = module_bytes();
  fs::remove(module);
  std::this_thread::sleep_for(milliseconds(50));
  write_in_place(module, bytes);
  ASSERT_TRUE(eventually([&] { return logged("module loaded again") == 1; }, kReloadWait));
  EXPECT_TRUE(gauge()["reload_refused"].is_null());
  runs();
}

TEST_P(ModuleReload, AModuleCopiedOverInPlaceIsLoadedAgainAndTheHostLives) {
  // Running the gauge while its file is cut and written again under it.
  const std::string bytes = module_bytes();
  write_in_place(module, bytes.substr(0, bytes.size() / 3));
  for (int i = 0; i < 10; ++i) workbench->run_round();
  write_in_place(module, bytes);
  ASSERT_TRUE(eventually([&] { return logged("module loaded again") >= 1; }, kReloadWait));
  EXPECT_TRUE(eventually([&] { return gauge()["reload_refused"].is_null(); }, kReloadWait));
  runs();
}

TEST_P(ModuleReload, AFileItRefusesKeepsTheOldGaugeRunningMarkedWithWhy) {
  write_in_place(module, "this is no module");
  ASSERT_TRUE(eventually([&] { return gauge()["reload_refused"].is_string(); }, kReloadWait));
  EXPECT_FALSE(gauge()["reload_refused"].get<std::string>().empty());
  EXPECT_EQ(logged("module not loaded again"), 1);
  runs();
  // A good file again: the mark goes.
  write_in_place(module, module_bytes());
  ASSERT_TRUE(eventually([&] { return gauge()["reload_refused"].is_null(); }, kReloadWait));
  EXPECT_EQ(logged("module loaded again"), 1);
}

TEST_P(ModuleReload, ABurstOfWritesIsOneReload) {
  const std::string bytes = module_bytes();
  for (int i = 0; i < 10; ++i) {
    write_in_place(module, bytes);
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_TRUE(eventually([&] { return logged("module loaded again") >= 1; }, kReloadWait));
  // Past the watcher's quiet period, nothing more comes.
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_EQ(logged("module loaded again"), 1);
}

// The panel built again (a module added, the file read again) would load the
// refused file in place of the gauge running: it is refused, the gauge runs on.
TEST_P(ModuleReload, ThePanelIsNotBuiltAgainWhileAFileIsRefused) {
  fs::copy_file(GetParam().path("vq4.spoilers"), folder / "spoilers.gau");
  struct Case {
    const char* name;
    std::string bytes;  // the module file's
  };
  const Case cases[] = {{"no module", "this is no module"}, {"another gauge's module", bytes_of("vq4.spoilers")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_in_place(module, c.bytes);
    ASSERT_TRUE(eventually([&] { return gauge()["reload_refused"].is_string(); }, kReloadWait));
    expect_error<WorkbenchError>([&] { workbench->add_module("spoilers.gau"); }, "EPR.gau", "added");
    expect_error<WorkbenchError>([&] { workbench->reload_layout(); }, "EPR.gau", "read again");
    ASSERT_EQ(answer_json(workbench->panel())["gauges"].size(), 1u);
    runs();
    write_in_place(module, module_bytes());
    ASSERT_TRUE(eventually([&] { return gauge()["reload_refused"].is_null(); }, kReloadWait));
  }
}

// A refusal goes with its gauge: the module fixed meanwhile and added again shows no mark.
TEST_P(ModuleReload, ARemovedGaugeTakesItsRefusalWithIt) {
  write_in_place(module, "this is no module");
  ASSERT_TRUE(eventually([&] { return gauge()["reload_refused"].is_string(); }, kReloadWait));
  workbench->edit_layout({LayoutEdit::Kind::Remove, 0});
  write_in_place(module, module_bytes());
  const Json added = answer_json(workbench->add_module("EPR.gau"));
  ASSERT_EQ(added["gauges"].size(), 1u);
  EXPECT_TRUE(added["gauges"][0]["reload_refused"].is_null()) << added["gauges"][0]["reload_refused"];
}

INSTANTIATE_TEST_SUITE_P(Forms, ModuleReload, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
