#pragma once
// One gauge's conformance cases. Each gauge's file registers its suite; the runner
// loads the gauge's Windows module afresh into a new host for every case.
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/windows/conformance_checks.h"

struct GaugeCase {
  const char* name;
  void (*run)(Host& host, Checks& checks);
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

// The names of the trace entries other than callbacks, in order: the life cycle as the host saw it.
std::vector<std::string> routine_and_service_names(const Trace& trace);
