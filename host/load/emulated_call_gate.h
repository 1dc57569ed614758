#pragma once
// Calls into a 32-bit module run under emulation, in the Windows __stdcall
// convention its code is built with: arguments pushed right to left, the callee
// pops them, a double result on the x87 stack. Each call runs on the module's
// stack below any call it interrupts, under an instruction budget; a return to
// the sentinel ends it, and the stack pointer must then be back where the
// convention puts it. The module's calls to the host (its services table and
// its imports) arrive at the unmapped thunk page: the run stops there, the host
// carries out the call outside the emulator (calling back into the module if the
// service does), and the run resumes at the return address.
//
// Module code runs as user code (emulated_user_mode.h). A fault (a memory access
// outside what the module may touch, an instruction only the system may run, an
// unmasked x87 exception, a budget run out, a wrong pop) stops the call and raises ModuleFault naming what was running,
// the instruction's offset in the module and the fault; the module is faulted
// from then on and every later call raises the same fault. An x87 exception left
// pending (emulated_user_mode.h) is caught as the code returns or calls the host,
// before the host takes its result or answers the call.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/load/call_gate.h"
#include "host/load/emulated_memory.h"
#include "host/load/emulated_user_mode.h"
#include "host/load/module_fault.h"

class EmulatedCallGate final : public CallGate {
 public:
  static constexpr std::uint64_t kInstructionBudget = 20'000'000;

  EmulatedCallGate(uc_struct* engine, EmulatedMemory& memory, std::string path, ModuleAddress base);
  ~EmulatedCallGate() override;
  EmulatedCallGate(const EmulatedCallGate&) = delete;
  EmulatedCallGate& operator=(const EmulatedCallGate&) = delete;

  void routine(ModuleAddress code, const char* what) override;
  void routine(ModuleAddress code, std::uint32_t value, const char* what) override;
  double input_callback(ModuleAddress code, ModuleAddress variable, const char* what) override;
  double value_transform(ModuleAddress code, double value, const char* what) override;
  std::uint32_t region_handler(ModuleAddress code, std::uint32_t position, std::uint32_t event_flags,
                               const char* what) override;
  // The library's entry routine with a reason (1: process attach, 0: detach); its result.
  std::uint32_t entry(ModuleAddress code, std::uint32_t reason);
  bool faulted() const override { return fault_.has_value(); }

 private:
  struct Result {
    std::uint32_t eax = 0;
    double st0 = 0;
  };
  Result call(ModuleAddress code, const std::vector<std::uint32_t>& arguments, const char* what, bool returns_double);
  // The module called thunk `slot`; carries the call out and returns where to resume.
  std::uint32_t answer(std::uint32_t slot, const char* what);
  std::uint32_t format_text(std::uint32_t esp, const char* what);
  std::uint32_t stack_word(std::uint32_t address, const char* what);
  // A NUL-terminated string of the module, at most max_length characters; false
  // when it runs into memory the module cannot read before its end.
  bool module_string(std::uint32_t address, std::size_t max_length, std::string& text) const;
  // An import the module called with what it may not hand over: a violation, and the call goes on.
  void refuse_import(const char* import, const std::string& why);
  // `where` is the faulting instruction, or for a wrong pop the routine itself.
  [[noreturn]] void fail(const char* what, const std::string& problem, std::uint32_t where,
                         const char* place = "instruction");
  std::string describe_stop(int error, std::uint32_t eip) const;

  uc_struct* engine_;
  EmulatedMemory& memory_;
  std::string path_;
  ModuleAddress base_;
  int depth_ = 0;
  ForbiddenInstructions forbidden_;
  std::optional<ModuleFault> fault_;
};
