#pragma once
// The simulation variables a gauge reads, and the raw values that carry its
// needles across their scale tables.
//
// The variables are those its element records name and those it binds or reads
// through the services while it is initialised and updated. A variable's range
// is found by driving a host of its own: the variable at three values, each
// held until the needles settle, gives how a needle's shown value follows it
// (callbacks included) where it follows in a line, and so the raw values at the
// ends of the needle's scale table. A variable no needle follows in a line
// takes its range from the catalogue (simulation_catalogue.h).
// The probe's load of the module is its own: an emulated module runs in an
// emulator of its own, a native one is loaded from a private copy of its bytes
// (native_library.h). So it shares no data with a gauge of the same module
// loaded meanwhile, as a gauge loaded again is probed beside the old; only
// where the host can make no copy, and loads a native file itself, do the two
// share their data.
#include <cstdint>
#include <string>
#include <vector>

struct GaugeVariable {
  std::uint32_t id = 0;
  double low = 0;
  double high = 0;
  std::string range_from;  // what gave the range, e.g. "the scale of element 1"
};

// Throws ModuleError when the module is refused or faults.
std::vector<GaugeVariable> probe_gauge_variables(const std::string& module_path);
