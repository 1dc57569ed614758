#pragma once
// Module code loaded into this process runs unchecked: the host cannot undo what
// it does, but it never fails silently. Every call into it runs under a guard: a
// fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, a stack overflow included) or a call
// that has not returned within its limit is written on standard error as it
// happens, with the module, the routine or callback that was running and the
// instruction as an offset in the module.
//
// Stopped at an instruction of the module, the call is abandoned: what the
// module's code had on the stack is left behind and the guarded call raises ModuleFault, its stop
// Crashed or Hung, to the host code that made it. The module is never called
// again; the host and the other modules go on. A crash at an instruction outside
// the module (the host's own, or a wild jump) leaves nothing to go on from:
// buffered output is flushed and the process ends with ExitStatus::ModuleCrashed.
// The call limit measures the module's own time: the time it spends waiting on
// a service of the host is not counted, and the watchdog stops only module code.
//
// The message's parts are prepared before module code runs, and the signal
// handler only formats numbers and calls write(2), on a stack of its own.
#include <csetjmp>
#include <cstdint>
#include <string>

#include "host/load/module_fault.h"

// How long a call into module code may run before the host stops it.
inline constexpr double kDefaultCallLimitSeconds = 2.0;

// A module as the guard names it: its file and where its image lies.
struct NativeModuleSite {
  std::string path;
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
};

#if defined(_WIN32)
// The Windows host calls module code directly.
template <typename Call>
auto guarded_call(const NativeModuleSite&, const char*, double, Call&& call) {
  return call();
}
namespace native_call_guard {
inline void watch_guard_page(std::uintptr_t, const char*) {}
inline void forget_guard_page(std::uintptr_t) {}
inline void host_call_begins() {}
inline void host_call_ends() {}
}  // namespace native_call_guard
#else
// One call into module code, kept on the caller's stack while it runs; calls nest,
// the innermost reaching back to the one it runs inside.
struct GuardedCall {
  const NativeModuleSite* module = nullptr;
  const char* what = nullptr;
  double limit_seconds = kDefaultCallLimitSeconds;
  GuardedCall* outer = nullptr;
  sigjmp_buf landing;
};

namespace native_call_guard {

void enter(GuardedCall& call);
void leave(GuardedCall& call);
// Module code calls the host (a service), and the host returns to it: the time
// between is the host's, not counted against the call's limit.
void host_call_begins();
void host_call_ends();
// Where the handler lands after it reported a stop of the call: takes the guard
// back to the call's caller and raises the stop as ModuleFault (or, when nothing
// can go on, flushes buffered output and ends the process).
[[noreturn]] void raise_stop(GuardedCall& call);

// A page the host keeps inaccessible after a buffer it lent, named in the message
// of a write into it ("its text buffer").
void watch_guard_page(std::uintptr_t page, const char* what);
void forget_guard_page(std::uintptr_t page);

}  // namespace native_call_guard

// Runs `call` (module code) under the guard.
template <typename Call>
auto guarded_call(const NativeModuleSite& module, const char* what, double limit_seconds, Call&& call) {
  GuardedCall guarded;
  guarded.module = &module;
  guarded.what = what;
  guarded.limit_seconds = limit_seconds;
  native_call_guard::enter(guarded);
  // The handler comes back here, once, after its report.
  if (sigsetjmp(guarded.landing, 0) != 0) native_call_guard::raise_stop(guarded);
  struct Leave {
    GuardedCall& guarded;
    ~Leave() { native_call_guard::leave(guarded); }
  } leave{guarded};
  return call();
}
#endif
