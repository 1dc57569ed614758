#pragma once
// One gauge's conformance cases. Each gauge's file registers its suite; the runner
// loads the gauge's Windows module afresh into a new host for every case.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/run/host.h"
#include "tests/windows/conformance_checks.h"

struct GaugeCase {
  const char* name;
  std::function<void(Host& host, Checks& checks)> run;
};

struct GaugeSuite {
  const char* deliverable;  // the module file is <deliverable>.gau
  const char* gauge_name;   // the name in its descriptor
  const char* version;      // file and product version of its version resource
  std::vector<GaugeCase> cases;
};

std::vector<GaugeSuite>& registered_suites();

struct SuiteRegistration {
  explicit SuiteRegistration(GaugeSuite suite) { registered_suites().push_back(std::move(suite)); }
};

// Steps through the whole life cycle of a gauge whose routines all take the
// common form and checks the host saw exactly the common calls, with no violation.
void check_common_life_cycle(Host& host, Checks& checks);

// Unloads the module and loads it afresh, its state back to what the file holds;
// checks Windows did let go of it in between.
void reload_module(Host& host, Checks& checks);

// Clicks at each point of a gauge whose regions only carry a help text: nothing
// happens, no module code runs, and the help text shows.
void check_passive_clicks(Host& host, Checks& checks, std::uint32_t help_text,
                          const std::vector<std::pair<int, int>>& points);

// Checks that the host refuses, without loading them, a system DLL that is no
// gauge module, a program, and a file that is no library at all (`not_a_library`).
void check_refusals(const std::string& not_a_library, Checks& checks);
