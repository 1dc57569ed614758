#pragma once
// Module code runs as a user-mode DLL runs on Windows: at the processor's ring 3,
// where an instruction only the system may run (cli, hlt, a control register,
// a descriptor table) raises a protection fault, and with unmasked x87
// exceptions raised as exceptions. Port I/O and system calls, which the
// emulated processor would let through, are stopped as they come. Each stop
// names the instruction.
//
// The emulated processor raises an unmasked x87 exception only at fwait, where
// a processor raises it at the next x87 instruction that waits (fstp as much as
// fwait); one left pending is found when the code leaves for the host.
#include <cstdint>
#include <optional>
#include <string>

struct uc_struct;
class EmulatedMemory;

// Takes the engine's processor to ring 3, once, before any module code runs:
// a descriptor table of flat ring-3 segments, loaded by an iret from ring 0.
void enter_user_mode(uc_struct* engine);

// Watches the engine for what a user-mode module may not do and stops the run
// there; the stop, if any, is taken after each run.
class ForbiddenInstructions {
 public:
  struct Stop {
    std::uint32_t eip = 0;  // the instruction
    std::string problem;    // "ran cli, an instruction only the system may run"
    const char* place = "instruction";  // what eip is of
  };

  ForbiddenInstructions(uc_struct* engine, const EmulatedMemory& memory);
  ~ForbiddenInstructions();
  ForbiddenInstructions(const ForbiddenInstructions&) = delete;
  ForbiddenInstructions& operator=(const ForbiddenInstructions&) = delete;

  // What stopped the last run, once; none when nothing did.
  std::optional<Stop> take();
  // An unmasked x87 exception the code left pending; none when there is none.
  // It names the last x87 instruction the code ran (the processor's x87
  // instruction pointer, which control instructions such as fnstsw leave as it
  // was): the one that raised the exception, or one after it.
  std::optional<Stop> pending_x87_exception() const;

  // For the engine's hooks.
  void stopped_at_interrupt(std::uint32_t number);
  void stopped_at(const char* problem);

 private:
  uc_struct* engine_;
  const EmulatedMemory& memory_;
  std::optional<Stop> stop_;
  std::size_t hooks_[5] = {};
};
