// Every 32-bit module runs on an emulator of its own, which reserves about
// 1 GiB of address space as it starts. A process that cannot reserve it (under
// a memory limit) refuses the module with its name and the reason, as a module
// error: the emulator never ends the process from inside.
#include <gtest/gtest.h>

#include <string>

#include "tests/panel/panel_files.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/module_forms.h"
#include "tests/support/scratch_folder.h"

namespace {

// Every shipped 32-bit module on one panel, side by side.
std::string panel_of_every_module() {
  const char* modules[][2] = {{"vq4.spoilers", "vq4.spoilers"},        {"OWK_QL6.egt.3", "OWK_QL6.egt.3"},
                              {"OWK_QL6.egt.4", "OWK_QL6.egt.4"},      {"EPR", "Epr"},
                              {"OWK_JV3.oil_press2", "OWK_JV3.oil_press2"}, {"TRAQ_DD_FF_LEFT", "dd_ff"},
                              {"XJ_tavolern.Adi", "XJ_tavolern.adi"},  {"PEX3.AltSelector", "MOLT4 AltSelector by RIGO"}};
  std::string gauges;
  int x = 0;
  for (const auto& [deliverable, gauge] : modules) {
    gauges += std::string(x == 0 ? "" : ", ") + gauge_entry(module_form("windows_x86").path(deliverable), gauge, x, 0, 100, 100);
    x += 100;
  }
  return write_panel_file("every_module.json", panel_json(800, 100, gauges, {.name = "all", .background = "#000000"}));
}

TEST(EngineRoom, AProcessThatCannotReserveAnEmulatorRefusesTheModuleByName) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit this test sets";
#endif
  // Room for the tool and about three emulators.
  const GaugehostOutcome outcome =
      run_gaugehost_within(3'600'000, "panel " + panel_of_every_module() + " -o " + scratch_path("all.png"));
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_NE(outcome.err.find(".gau: file: cannot be run: the emulator needs about 1 GiB of address space"),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(outcome.err.find("Could not allocate"), std::string::npos) << outcome.err;
}

}  // namespace
