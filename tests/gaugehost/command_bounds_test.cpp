// gaugehost's commands refuse, before any work, what they could never finish:
// a picture or film whose folder does not exist, a film of more frames than one
// holds, steps of more rounds than the bound, holds at the panel's cadence
// included, a panel drawn at a scale out of bounds, a number that is not
// finite, a feed whose ports do not fit, a size for no panel serve makes. Each
// refusal names its reason and ends with status 1 or 2, and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/panel/panel_files.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_simulator.h"

namespace {

// The EPR gauge alone on a small panel, at 18 rounds a second.
std::string epr_panel() {
  static const std::string path = write_panel_file(
      "epr_panel.json", panel_json(320, 320, gauge_entry(EPR_MODULE_PATH, "Epr", 0, 0), {.name = "epr"}));
  return path;
}

struct Refusal {
  const char* what;
  std::string arguments;
  int status;
  const char* says;  // in standard error
};

TEST(CommandBounds, ARunThatCouldNeverFinishIsRefusedBeforeItsWork) {
  const std::string nowhere = scratch_path("no_such_folder") + "/";
  const Refusal cases[] = {
      {"play into a folder that does not exist", "play " + epr_panel() + " " + SAMPLE_FLIGHT_PATH + " -o " + nowhere + "flight.webp",
       1, "there is no folder"},
      {"play to the end of time", "play " + epr_panel() + " " + SAMPLE_FLIGHT_PATH + " --to inf -o " + scratch_path("inf.webp"),
       2, "finite"},
      {"play for longer than a film holds",
       "play " + epr_panel() + " " + SAMPLE_FLIGHT_PATH + " --to 100000000 -o " + scratch_path("long.webp"), 1,
       "more than a film holds"},
      {"panel into a folder that does not exist", "panel " + epr_panel() + " -o " + nowhere + "panel.png", 1,
       "there is no folder"},
      {"render into a folder that does not exist", std::string("render ") + EPR_MODULE_PATH + " -o " + nowhere + "epr.png",
       1, "there is no folder"},
      {"holds past the bound of rounds",
       "panel " + epr_panel() + " --step 'update 999990' --step 'hold 10 10 10' -o " + scratch_path("held.png"), 2,
       "rounds in all, holds at the panel's cadence included"},
      {"panel drawn larger than the scales allowed", "panel " + epr_panel() + " --scale 5 -o " + scratch_path("large.png"),
       2, "the scale must be above 0 and at most 4"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const GaugehostOutcome outcome = run_gaugehost(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  for (const char* name : {"inf.webp", "long.webp", "held.png", "large.png"}) EXPECT_FALSE(std::filesystem::exists(scratch_path(name)));
}

// Every number an option takes is refused when it is not finite: NaN passes
// every range check by comparing false, and would leave a feed never lost or
// a recording never ended. Each case would otherwise end at once with status 1
// (a file that does not exist), never run on.
TEST(CommandBounds, EveryNumberOptionRefusesWhatIsNotFinite) {
  const std::string no_module = scratch_path("no_such.gau"), no_panel = scratch_path("no_such.json");
  const std::string no_protocol = " --protocol " + scratch_path("no_such.xml");
  const std::string feed = " --feed flightgear:5500";  // never opened: each case ends before
  const std::string flight = epr_panel() + " " + SAMPLE_FLIGHT_PATH;
  const Refusal cases[] = {
      {"the call limit", "--call-limit nan inspect " + no_module, 2, "nan is not a finite number"},
      {"a click's point", "click " + no_module + " nan 10", 2, "nan is not a finite number"},
      {"a click's flags", "click " + no_module + " 10 10 --flags inf", 2, "inf is not a finite number"},
      {"a click's hold", "click " + no_module + " 10 10 --hold nan", 2, "nan is not a finite number"},
      {"a setting's value", "run " + no_module + " --set fuel_flow=nan", 2, "nan is not a finite number"},
      {"a set step's value", "run " + no_module + " --step 'set fuel_flow=-inf'", 2, "set fuel_flow=-inf"},
      {"the updates of run", "run " + no_module + " --updates nan", 2, "nan is not a finite number"},
      {"the updates of render", "render " + no_module + " --updates nan -o " + scratch_path("nan.png"), 2,
       "nan is not a finite number"},
      {"a failed system", "render " + no_module + " --fail nan -o " + scratch_path("nan.png"), 2,
       "nan is not a finite number"},
      {"the scale of a panel", "panel " + no_panel + " --scale nan -o " + scratch_path("nan.png"), 2,
       "nan is not a finite number"},
      {"a panel's feed timeout", "panel " + no_panel + feed + " --feed-timeout nan -o " + scratch_path("nan.png"), 2,
       "nan is not a finite number"},
      {"the start of a film", "play " + flight + " --from nan -o " + scratch_path("nan.webp"), 2,
       "nan is not a finite number"},
      {"the end of a film", "play " + flight + " --to nan -o " + scratch_path("nan.webp"), 2, "nan is not a finite number"},
      {"the length of a recording", "record" + feed + no_protocol + " --seconds nan -o " + scratch_path("nan.csv"), 2,
       "nan is not a finite number"},
      {"a recording's feed timeout", "record" + feed + no_protocol + " --feed-timeout inf -o " + scratch_path("nan.csv"),
       2, "inf is not a finite number"},
      {"the workbench's port", "serve " + no_panel + " --port nan", 2, "nan is not a finite number"},
      {"the workbench's feed timeout", "serve " + no_panel + feed + " --feed-timeout nan", 2,
       "nan is not a finite number"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const GaugehostOutcome outcome = run_gaugehost(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  for (const char* name : {"nan.png", "nan.webp", "nan.csv"}) EXPECT_FALSE(std::filesystem::exists(scratch_path(name)));
}

// The size of a panel made from nothing is one --new makes, and fits its numbers.
TEST(CommandBounds, ServeTakesASizeOnlyForAPanelItMakes) {
  const std::string nowhere = scratch_path("no_such_folder") + "/made.json";
  const Refusal cases[] = {
      {"a size without --new", "serve " + scratch_path("no_such.json") + " --size 800x480", 2, "--size requires --new"},
      {"a size past the numbers", "serve " + nowhere + " --new Made --size 4294967297x480", 2, "must be WIDTHxHEIGHT"},
      {"a size of more than sides", "serve " + nowhere + " --new Made --size 800x480x2", 2, "must be WIDTHxHEIGHT"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const GaugehostOutcome outcome = run_gaugehost(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
}

// A feed whose ports do not fit is a bad argument, refused before the work:
// listening on the last port leaves no port + 1 to answer on.
TEST(CommandBounds, AFeedWhosePortsDoNotFitIsRefused) {
  const std::string no_protocol = " --protocol " + scratch_path("no_such.xml");
  const Refusal cases[] = {
      {"record on the last port", "record --feed flightgear:65535" + no_protocol + " --seconds 1 -o " +
                                      scratch_path("last.csv"),
       2, "the input port would be 65536"},
      {"serve on the last port", "serve " + scratch_path("no_such.json") + " --feed flightgear:65535", 2,
       "the input port would be 65536"},
      {"panel answered on port 0",
       "panel " + epr_panel() + " --feed flightgear:" + std::to_string(StandInSimulator::free_port()) + ":0 -o " +
           scratch_path("last.png"),
       2, "'0' is no port (1 to 65535)"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const GaugehostOutcome outcome = run_gaugehost(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  for (const char* name : {"last.csv", "last.png"}) EXPECT_FALSE(std::filesystem::exists(scratch_path(name)));
}

}  // namespace
