#pragma once
// Module code loaded into this process runs unchecked: the host cannot undo what
// it does, but it never fails silently. Every call into it runs under a guard: a
// fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, a stack overflow included) or a call
// that has not returned within its limit is reported on standard error with the
// module, the routine or callback that was running and the instruction as an
// offset in the module; buffered output is flushed and the process ends with
// kExitModuleCrashed or kExitModuleHung.
//
// The message's parts are prepared before module code runs, and the signal
// handler only formats numbers and calls write(2), on a stack of its own.
#include <csetjmp>
#include <cstdint>
#include <string>

// The process's exit status after module code crashed, or did not return in time.
inline constexpr int kExitModuleCrashed = 4;
inline constexpr int kExitModuleHung = 5;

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
}  // namespace native_call_guard
#else
// One call into module code, innermost last; lives in the frame of the call.
struct NativeCallFrame {
  const NativeModuleSite* module = nullptr;
  const char* what = nullptr;
  double limit_seconds = kDefaultCallLimitSeconds;
  NativeCallFrame* outer = nullptr;
  sigjmp_buf landing;
};

namespace native_call_guard {

void enter(NativeCallFrame& frame);
void leave(NativeCallFrame& frame);
// After the handler reported the stop: flushes buffered output and ends the process.
[[noreturn]] void end_process();

// A page the host keeps inaccessible after a buffer it lent, named in the message
// of a write into it ("its text buffer").
void watch_guard_page(std::uintptr_t page, const char* what);
void forget_guard_page(std::uintptr_t page);

}  // namespace native_call_guard

// Runs `call` (module code) under the guard.
template <typename Call>
auto guarded_call(const NativeModuleSite& module, const char* what, double limit_seconds, Call&& call) {
  NativeCallFrame frame;
  frame.module = &module;
  frame.what = what;
  frame.limit_seconds = limit_seconds;
  native_call_guard::enter(frame);
  // The handler comes back here, once, after its report.
  if (sigsetjmp(frame.landing, 0) != 0) native_call_guard::end_process();
  struct Leave {
    NativeCallFrame& frame;
    ~Leave() { native_call_guard::leave(frame); }
  } leave{frame};
  return call();
}
#endif
