// A gauge whose module faults in the middle of a panel, in either form of
// module: it is marked and skipped from then on, and the gauges after it finish
// every round. gaugehost panel and play still draw the panel, the faulted gauge
// marked (the mark scaled with the panel), report the fault and end with its status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/draw/panel_painter.h"
#include "host/load/exit_status.h"
#include "host/load/native_call_guard.h"
#include "host/run/panel.h"
#include "tests/fixtures/misbehaving_gauge.h"
#include "tests/panel/panel_files.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/module_forms.h"
#include "tests/support/scratch_folder.h"

namespace {

struct FaultCase {
  const char* form;
  const char* fixture;
  ModuleFault::Stop stop;
  const char* record;  // the callback the fault names
};

// Named <fixture>_<form>, so that the cases of the emulated form carry its label.
std::string case_name(const testing::TestParamInfo<FaultCase>& info) {
  return std::string(info.param.fixture) + "_" + info.param.form;
}
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.fixture << " (" << c.form << ")"; }

const FaultCase kCases[] = {
    {"native", "native_segv", ModuleFault::Stop::Crashed, "input callback"},
    {"native", "native_endless_loop", ModuleFault::Stop::Hung, "input callback"},
    {"windows_x86", "writes_code", ModuleFault::Stop::Emulated, "input callback"},
    {"windows_x86", "endless_callback", ModuleFault::Stop::Emulated, "input callback"},
};

constexpr int kFixtureGauge = 1;  // the middle of spoilers, fixture, EPR
constexpr int kEprGauge = 2;
constexpr int kEprNeedle = 1;
constexpr double kEprRaw = 5600;  // 400 on the EPR needle, and the fixture's trigger

class PanelFault : public testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    const TestedModuleForm& form = module_form(GetParam().form);
    panel_path_ = write_panel_file(
        std::string(GetParam().fixture) + ".json",
        panel_json(520, 200,
                   gauge_entry(form.path("vq4.spoilers"), "vq4.spoilers", 0, 0) + ", " +
                       gauge_entry(form.fixture(GetParam().fixture), "fixture", 130, 0, 150, 150) + ", " +
                       gauge_entry(form.path("EPR"), "Epr", 300, 0, 150, 150),
                   {.name = "faulting", .cadence = 18}));
    Host::set_default_call_limit(0.25);
  }
  void TearDown() override { Host::set_default_call_limit(kDefaultCallLimitSeconds); }

  std::string panel_path_;
};

TEST_P(PanelFault, TheFaultedGaugeIsSkippedAndTheOthersGoOnRoundAfterRound) {
  Panel panel(read_panel_file(panel_path_));
  PanelPainter painter(panel);
  panel.run_rounds(2);
  painter.paint();
  ASSERT_EQ(panel.first_fault(), nullptr);
  const RgbaImage before = painter.picture();

  panel.simulation().set(kMisbehaveVariable, kEprRaw);
  panel.run_rounds(1);
  const Panel::Gauge& fixture = panel.gauges()[kFixtureGauge];
  ASSERT_TRUE(fixture.fault.has_value()) << "the fixture ran without a fault";
  EXPECT_EQ(panel.first_fault(), &*fixture.fault);
  EXPECT_EQ(fixture.fault->stop(), GetParam().stop);
  EXPECT_EQ(fixture.fault->record(), GetParam().record) << fixture.fault->what();
  // The round went on past the fault: the gauge after it updated in that very round.
  const Host& epr = *panel.gauges()[kEprGauge].host;
  EXPECT_EQ(epr.updates(), 3);
  const int fixture_updates = fixture.host->updates();

  panel.run_rounds(40);
  EXPECT_EQ(epr.updates(), 43);
  EXPECT_EQ(panel.gauges()[0].host->updates(), 43);
  EXPECT_EQ(fixture.host->updates(), fixture_updates) << "a faulted gauge was driven again";
  EXPECT_DOUBLE_EQ(epr.elements()[kEprNeedle].value, 400);
  // A press on the faulted gauge reaches no module code.
  EXPECT_EQ(panel.press(200, 60).result.action, ClickResult::Action::NotRegistered);

  // The panel keeps drawing: the gauge after the fault moves, the faulted one is marked.
  painter.paint();
  const RgbaImage& after = painter.picture();
  int moved = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 300; x < 450; ++x) moved += before.at(x, y) != after.at(x, y);
  EXPECT_GT(moved, 100) << "the EPR needle did not move on the picture";
  const PanelGaugeLayout& at = fixture.layout;
  EXPECT_EQ(after.at(at.x + 1, at.y + at.height / 3), 0xFFE03030u) << "no mark on the faulted gauge";
  EXPECT_EQ(after.at(at.x + at.width / 2, at.y + at.height / 2), 0xFFE03030u) << "no cross on the faulted gauge";
  EXPECT_NE(after.at(at.x + 4, at.y + at.height / 3), 0xFFE03030u) << "the border is wider than its 3 pixels";

  // Drawn at twice the size, the mark's border is twice as wide.
  PanelPainter twice(panel, 2.0);
  twice.paint();
  EXPECT_EQ(twice.picture().at(2 * at.x + 4, 2 * at.y + 2 * at.height / 3), 0xFFE03030u) << "the border did not scale";
  EXPECT_NE(twice.picture().at(2 * at.x + 7, 2 * at.y + 2 * at.height / 3), 0xFFE03030u) << "the border grew too wide";
}

using Outcome = GaugehostOutcome;

Outcome gaugehost(const std::string& arguments) { return run_gaugehost("--call-limit 0.25 " + arguments); }

ExitStatus status_of(ModuleFault::Stop stop) { return ModuleFault("", "", "", stop).exit_status(); }

TEST_P(PanelFault, GaugehostPanelDrawsThePanelReportsTheFaultAndEndsWithItsStatus) {
  const std::string picture = scratch_path(std::string(GetParam().fixture) + ".png");
  const Outcome outcome = gaugehost("panel " + panel_path_ + " --step 'update 2' --step 'set 208=5600' --step 'update 20' -o " + picture);
  EXPECT_EQ(outcome.status, exit_code(status_of(GetParam().stop))) << outcome.err;
  EXPECT_NE(outcome.err.find(std::string(GetParam().fixture) + ".gau: input callback: "), std::string::npos) << outcome.err;
  ASSERT_TRUE(std::filesystem::exists(picture));
  const RgbaImage drawn = read_png(picture);
  EXPECT_EQ(drawn.at(131, 50), 0xFFE03030u) << "no mark on the faulted gauge";
}

TEST_P(PanelFault, GaugehostPlayWritesEveryFrameAndEndsWithTheFaultsStatus) {
  const std::string flight = write_scratch_file("trigger.csv", "time,208\n0,0\n1,5600\n2,5600\n");
  const std::string frames = scratch_path(std::string(GetParam().fixture) + "_frames/");
  const Outcome outcome = gaugehost("play " + panel_path_ + " " + flight + " -o " + frames);
  EXPECT_EQ(outcome.status, exit_code(status_of(GetParam().stop))) << outcome.err;
  // One frame every 1/18 s from 0 to 2 s.
  EXPECT_TRUE(std::filesystem::exists(frames + "frame_00036.png"));
  EXPECT_EQ(read_png(frames + "frame_00036.png").at(131, 50), 0xFFE03030u);
  EXPECT_NE(read_png(frames + "frame_00000.png").at(131, 50), 0xFFE03030u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PanelFault, testing::ValuesIn(kCases), case_name);

}  // namespace
