// gaugehost run --json: one JSON document, written as the run goes, whatever
// the module's text holds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tests/support/gaugehost_process.h"

namespace {

TEST(RunJsonTest, EveryUpdateCarriesItsElementsAndCalls) {
  const std::string out = run_gaugehost(std::string("run ") + FIXTURE_NATIVE_REENTRY_PATH +
                                       " --json --step 'update 3' --step 'click 10 10' --step 'update 2'")
                              .out;
  const nlohmann::json run = nlohmann::json::parse(out);
  ASSERT_EQ(run["updates"].size(), 5u);
  for (const auto& update : run["updates"]) {
    // The readout's degree sign, from the module's code page.
    EXPECT_EQ(update["elements"][2]["text"], "0000\u00B0");
    EXPECT_EQ(update["trace"][0]["name"], "gauge_update");
  }
  ASSERT_EQ(run["actions"].size(), 1u);
  EXPECT_EQ(run["actions"][0]["after_update"], 3);
  // Around the steps: loading, installing and initialising; killing and unloading.
  EXPECT_EQ(run["trace"].front()["name"], "on_module_load");
  EXPECT_EQ(run["trace"].back()["name"], "on_module_unload");
}

TEST(RunJsonTest, StepsRunAtMostAMillionUpdatesInAll) {
  const std::string out = run_gaugehost(std::string("run ") + FIXTURE_NATIVE_REENTRY_PATH +
                                       " --step 'update 600000' --step 'update 600000'")
                              .err;
  EXPECT_NE(out.find("more than 1000000 updates in all"), std::string::npos) << out;
}

}  // namespace
