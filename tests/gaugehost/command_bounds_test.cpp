// gaugehost's commands refuse, before any work, what they could never finish:
// a picture or film whose folder does not exist, a film of more frames than one
// holds, steps of more rounds than the bound, holds at the panel's cadence
// included, a panel drawn at a scale out of bounds. Each refusal names its
// reason and ends with status 1 or 2, and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"

namespace {

// The EPR gauge alone on a small panel, at 18 rounds a second.
std::string epr_panel() {
  static const std::string path = write_scratch_file(
      "epr_panel.json", std::string(R"({"name": "epr", "size": [320, 320], "background": "#202428", "gauges": [
          {"module": ")") + EPR_MODULE_PATH + R"(", "gauge": "Epr", "position": [0, 0]}]})");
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
       1, "finite"},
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

}  // namespace
