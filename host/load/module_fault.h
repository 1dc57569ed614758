#pragma once
// Module code that misbehaved while the host ran it: which routine or callback
// was running, where (the faulting instruction as an offset in the module) and
// what it did. A form that can stop module code at the faulting instruction
// (the emulated one) raises it; the module is then marked faulted, and every
// later call into it is refused with the same fault.
#include <cstdint>
#include <string>

#include "host/inspect/module_error.h"

class ModuleFault : public ModuleError {
 public:
  // record: the routine or callback that was running ("gauge_update", "input callback");
  // problem: what it did, with where ("wrote to read-only memory at 0x... (instruction at module offset 0x1a2b)").
  ModuleFault(std::string file, std::string record, std::string problem)
      : ModuleError(std::move(file), std::move(record), std::move(problem)) {}
};
