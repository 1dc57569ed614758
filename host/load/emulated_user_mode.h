#pragma once
// Module code runs as a user-mode DLL runs on Windows: at the processor's ring 3,
// where an instruction only the system may run (cli, hlt, a control register,
// a descriptor table) raises a protection fault, and with unmasked x87
// exceptions raised as the processor raises them. Port I/O and system calls,
// which the emulated processor would let through, are stopped as they come.
// Each stop names the instruction.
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
  };

  ForbiddenInstructions(uc_struct* engine, const EmulatedMemory& memory);
  ~ForbiddenInstructions();
  ForbiddenInstructions(const ForbiddenInstructions&) = delete;
  ForbiddenInstructions& operator=(const ForbiddenInstructions&) = delete;

  // What stopped the last run, once; none when nothing did.
  std::optional<Stop> take();

  // For the engine's hooks.
  void stopped_at_interrupt(std::uint32_t number);
  void stopped_at(const char* problem);

 private:
  uc_struct* engine_;
  const EmulatedMemory& memory_;
  std::optional<Stop> stop_;
  std::size_t hooks_[5] = {};
};
