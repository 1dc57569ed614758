// The exhaust gas temperature gauges of engines 3 and 4, driven through the
// host: the main needle lags the temperature by the gauge's delay length, and
// the units needle shows the last two digits of the same sample.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/run/host.h"
#include "tests/support/module_forms.h"
#include "tests/support/module_residency.h"

namespace {

// One build of the gauge in one form of module.
struct Build {
  const char* engine;
  const char* name;  // the gauge's name and its deliverable
  // Number of the simulation variable this engine's gauge must bind and read.
  std::uint32_t variable;
  // Length of the delay in updates: once it is full, update n shows the reading of update n -
  // delay.
  int delay;
  TestedModuleForm form;

  std::string path() const { return form.path(name); }
};

void PrintTo(const Build& build, std::ostream* out) { *out << build.name << " (" << build.form.name << ")"; }

// The form is left empty here and filled in by builds_in_every_form. The two delays differ, so
// several tests below carry one expected list for each.
const Build kEngine3{"engine3", "OWK_QL6.egt.3", 214, 4};
const Build kEngine4{"engine4", "OWK_QL6.egt.4", 249, 2};

std::vector<Build> builds_in_every_form() {
  std::vector<Build> builds;
  for (const TestedModuleForm& form : module_forms())
    for (Build build : {kEngine3, kEngine4}) {
      // The loop variable is a copy, so setting the form leaves the constants untouched.
      build.form = form;
      builds.push_back(build);
    }
  return builds;
}

// Positions in the host's element list, which are also the element numbers in the trace. The units
// needle is the parent and is called first in an update.
constexpr int kUnitsNeedle = 1;
constexpr int kMainNeedle = 2;

// Loads one build into a host of its own for every test and leaves it initialized with an empty
// delay. The helpers then drive it one update at a time, each update feeding the delay one sample.
class EgtGauge : public testing::TestWithParam<Build> {
 public:
  const ElementState& main_needle() const { return host.elements().at(kMainNeedle); }
  const ElementState& units_needle() const { return host.elements().at(kUnitsNeedle); }

 protected:
  void SetUp() override { fresh_load(); }

  void fresh_load() {
    host.unload();
    // Only the system's loader can keep a module mapped; an emulated module's
    // memory is the host's and goes with its unload.
    if (GetParam().form.in_process) {
      // A module still mapped would keep its old delay samples and spoil the next test. A failed
      // ASSERT returns from this function only, not from the test that called it.
      ASSERT_FALSE(module_resident(GetParam().path().c_str())) << "the module stayed loaded after unload";
    }
    host.load(GetParam().path());
    // Installs and initializes without an update, so no sample has entered the delay yet.
    host.run(0);
  }

  int delay() const { return GetParam().delay; }
  // One update at a reading of the temperature variable; the main needle's value.
  double main_after(double reading) {
    host.simulation().set(GetParam().variable, reading);
    host.update();
    return main_needle().value;
  }

  // Holds a reading until the whole delay is full of it.
  void hold(double reading) {
    // Runs delay + 1 updates: with a delay of 4, the fifth update is the first to show a sample
    // from this hold, whatever was stored before.
    for (int i = 0; i <= delay(); ++i) main_after(reading);
  }

  // Calls the units needle's callback alone, as a host may between two updates.
  double units_callback_alone() {
    // Takes the callback's address from the needle's own record and calls it with the address of
    // that record's input, so no update takes place and the main needle is not called.
    const RecordView record = host.record(units_needle());
    return host.module().calls().input_callback(record.pointer(kNeedleLayout.input_callback).target,
                                                 record.address_of(kNeedleLayout.input), "input callback");
  }

  Host host;
};

TEST_P(EgtGauge, CarriesItsBuildsNameAndBindsItsVariableBeforeInitializingTheElements) {
  // SetUp has already loaded the module, so it is unloaded and the trace cleared to make the
  // record start at on_module_load.
  host.unload();
  host.clear_trace();
  host.load(GetParam().path());
  EXPECT_EQ(host.module().gauge_name(), GetParam().name);
  host.run(1);
  host.kill();
  std::vector<std::string> calls;
  for (const TraceEntry& e : host.trace()) calls.push_back(e.name + (e.arg("element").empty() ? "" : " " + e.arg("element")));
  const std::vector<std::string> expected = {
      "on_module_load",
      "gauge_install", "host_install_elements", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_variable", "host_init_elements",
      "gauge_update", "host_update_elements",
      "host_read_variable", "input callback element 1",  // the units needle, the parent, first
      "host_read_variable", "input callback element 2",
      "gauge_generate", "host_generate_elements",
      "gauge_draw", "host_draw_elements",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements"};
  EXPECT_EQ(calls, expected);
  const std::string variable = std::to_string(GetParam().variable);
  for (const TraceEntry& e : host.trace())
    if (e.name == "host_init_variable" || e.name == "host_read_variable") {
      EXPECT_EQ(e.arg("variable"), variable);
    }
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(host.violations().empty()) << host.violations().front();
}

TEST_P(EgtGauge, MainNeedleLagsTheTemperatureByTheDelayLength) {
  const double readings[] = {0, 7000, 14000, 21000, 28000, 28000};
  // 7000 / 21000 * 900 = 300. Until the delay is full the needle shows the current reading; after
  // that it shows the oldest sample. With a delay of 4, update 5 therefore falls back to the 0 of
  // update 1, and with a delay of 2 this happens at update 3.
  const std::vector<double> expected =
      delay() == 4 ? std::vector<double>{0, 300, 600, 900, 0, 300} : std::vector<double>{0, 300, 0, 300, 600, 900};
  std::vector<double> shown;
  for (const double r : readings) shown.push_back(main_after(r));
  EXPECT_EQ(shown, expected);
}

TEST_P(EgtGauge, UnitsNeedleShowsTheLastTwoDigitsOfTheMainNeedlesSampleInEveryUpdate) {
  const double readings[] = {25000, 10000, 27999, 21000, 23345, -5, 30000, 16100, 1e9, 12345};
  for (const double r : readings) {
    const double main = main_after(r);
    // The expected units come from the main needle's delayed value, not from the reading just set:
    // 1071.43 gives 71.
    EXPECT_DOUBLE_EQ(units_needle().value, std::fmod(std::trunc(main), 100.0)) << "reading " << r;
  }
}

TEST_P(EgtGauge, SamplesAreScaledTo0Through1200Degrees) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double reading, main, units;
  };
  // Degrees are reading / 21000 * 900, held between 0 and 1200, with NaN giving 0. The units are
  // cut, not rounded: 27999 gives 1199.957 and so 99, where rounding would give 0.
  const Case cases[] = {
      {0, 0, 0},
      {21000, 900, 0},
      {28000, 1200, 0},
      {30000, 1200, 0},
      {-100, 0, 0},
      {25000, 25000.0 / 21000.0 * 900.0, 71},
      {10000, 10000.0 / 21000.0 * 900.0, 28},
      {27999, 27999.0 / 21000.0 * 900.0, 99},
      {1e308, 1200, 0},
      {-HUGE_VAL, 0, 0},
      {nan, 0, 0},
  };
  for (const Case& c : cases) {
    hold(c.reading);
    EXPECT_DOUBLE_EQ(main_needle().value, c.main) << "reading " << c.reading;
    EXPECT_DOUBLE_EQ(units_needle().value, c.units) << "reading " << c.reading;
  }
  // The table computes its expected values with the formula itself, so these two lines tie that
  // formula to plain numbers.
  EXPECT_NEAR(25000.0 / 21000.0 * 900.0, 1071.428, 1e-3);
  EXPECT_NEAR(27999.0 / 21000.0 * 900.0, 1199.957, 1e-3);
}

TEST_P(EgtGauge, UnitsNeedleFollowsTheReadingOnlyUntilTheDelayIsFull) {
  for (int i = 0; i < delay(); ++i) {
    host.simulation().set(GetParam().variable, 25000);
    // While the delay is filling, the callback follows the live 25000 (1071, so 71), although the
    // updates store only 10000.
    EXPECT_DOUBLE_EQ(units_callback_alone(), 71) << "after " << i << " updates";
    main_after(10000);
  }
  // Now full: the units needle shows the stored sample, whatever the reading.
  host.simulation().set(GetParam().variable, 25000);
  // The oldest stored sample is 10000, which is 428.57 degrees and so 28.
  EXPECT_DOUBLE_EQ(units_callback_alone(), 28);
}

TEST_P(EgtGauge, UnitsNeedleNeverAdvancesTheDelay) {
  const double readings[] = {0, 7000, 14000, 21000};
  for (const double r : readings) main_after(r);
  std::vector<double> shown;
  for (int i = 0; i < 4; ++i) {
    const double reading = 28000 + 1000.0 * i;
    host.simulation().set(GetParam().variable, reading);
    const double units = units_callback_alone();
    // Six calls in all before each update; if any of them moved the delay on, the main needle's
    // values below would shift.
    for (int j = 0; j < 5; ++j) EXPECT_DOUBLE_EQ(units_callback_alone(), units);
    shown.push_back(main_after(reading));
    EXPECT_DOUBLE_EQ(units, std::fmod(std::trunc(shown.back()), 100.0));
  }
  // A delay of 4 still holds all four first readings. A delay of 2 holds only 600 and 900, then
  // reaches 28000 and 29000, which both show as 1200.
  const std::vector<double> expected =
      delay() == 4 ? std::vector<double>{0, 300, 600, 900} : std::vector<double>{600, 900, 1200, 1200};
  EXPECT_EQ(shown, expected);
}

TEST_P(EgtGauge, DelayIsKeptThroughKillInstallAndInitWhileLoaded) {
  for (int i = 1; i <= 6; ++i) main_after(1000.0 * i);
  host.kill();
  host.run(0);
  // Call 7 shows the reading of call 7 - N.
  EXPECT_DOUBLE_EQ(main_after(0), 1000.0 * (7 - delay()) / 21000.0 * 900.0);
}

TEST_P(EgtGauge, AFreshLoadStartsWithAnEmptyDelay) {
  for (int i = 1; i <= 6; ++i) main_after(1000.0 * i);
  fresh_load();
  // The very first update shows its own reading; a sample left from before the reload would show
  // 128.57 or 214.29 instead.
  EXPECT_DOUBLE_EQ(main_after(21000), 900);
}

TEST_P(EgtGauge, NeedlesNeverReadTheirOwnInputVariables) {
  // Variable 1 at 14000 would show as 600, so a main needle at 300 proves that the value comes
  // from the gauge's own variable.
  host.simulation().set(1, 14000);
  hold(7000);
  EXPECT_DOUBLE_EQ(main_needle().value, 300);
  EXPECT_DOUBLE_EQ(units_needle().value, 0);
  host.simulation().set(1, -1e9);
  EXPECT_DOUBLE_EQ(main_after(7000), 300);
  for (const TraceEntry& e : host.trace())
    if (e.kind == TraceKind::Service) {
      EXPECT_NE(e.arg("variable"), "1") << e.name;
    }
}

TEST_P(EgtGauge, NeedlesPointAtTheirDialMarks) {
  struct Case {
    double reading;
    // A pointer to the accessor lets one table cover both needles.
    const ElementState& (EgtGauge::*needle)() const;
    int x, y;
  };
  const Case cases[] = {
      {0, &EgtGauge::main_needle, 237, 221},      // 0 degrees
      {14000, &EgtGauge::main_needle, 16, 146},   // 600
      {28000, &EgtGauge::main_needle, 231, 56},   // 1200
      {0, &EgtGauge::units_needle, 218, 98},      // units 0
      {10500, &EgtGauge::units_needle, 218, 184}, // 450: units 50
  };
  for (const Case& c : cases) {
    hold(c.reading);
    const ElementState& needle = (this->*c.needle)();
    EXPECT_NEAR(needle.point_x, c.x, 0.5) << c.reading;
    EXPECT_NEAR(needle.point_y, c.y, 0.5) << c.reading;
  }
  hold(1000.0 / 900.0 * 21000.0);  // 1000 degrees stands straight up
  // The remainder brings the angle into -180 to 180, so 359 degrees counts as -1 and passes.
  EXPECT_NEAR(std::remainder(main_needle().angle, 360.0), 0.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Forms, EgtGauge, testing::ValuesIn(builds_in_every_form()),
                         [](const testing::TestParamInfo<Build>& build) {
                           // The engine label is used because the gauge's name contains dots,
                           // which GoogleTest does not accept in test names.
                           return std::string(build.param.engine) + "_" + build.param.form.name;
                         });

}  // namespace
