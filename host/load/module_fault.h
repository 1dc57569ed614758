#pragma once
// Module code that misbehaved while the host ran it: which routine or callback
// was running, where (the faulting instruction as an offset in the module) and
// what it did. Either form stops module code at the faulting instruction: the
// emulator, or for a library loaded into this process the guard over its calls
// (native_call_guard.h). The module is then marked faulted, and every later
// call into it is refused with the same fault.
#include <cstdint>
#include <string>

#include "host/inspect/module_error.h"
#include "host/load/exit_status.h"

class ModuleFault : public ModuleError {
 public:
  // How the module's code was stopped.
  enum class Stop {
    Emulated,  // by the emulator, at the instruction that broke a rule or ran past the budget
    Crashed,   // native code crashed: a signal the guard caught in the module's code
    Hung,      // native code did not return within the call limit
  };

  // record: the routine or callback that was running ("gauge_update", "input callback");
  // problem: what it did, with where ("wrote to read-only memory at 0x... (instruction at module offset 0x1a2b)").
  ModuleFault(std::string file, std::string record, std::string problem, Stop stop = Stop::Emulated)
      : ModuleError(std::move(file), std::move(record), std::move(problem)), stop_(stop) {}

  Stop stop() const { return stop_; }
  // A native stop is written on standard error by the guard as it happens.
  bool reported() const { return stop_ != Stop::Emulated; }
  // The status a tool ends with after this fault.
  ExitStatus exit_status() const {
    switch (stop_) {
      case Stop::Crashed: return ExitStatus::ModuleCrashed;
      case Stop::Hung: return ExitStatus::ModuleHung;
      case Stop::Emulated: break;
    }
    return ExitStatus::Error;
  }

 private:
  Stop stop_;
};
