#pragma once
// How a process of the host ends, as a shell sees it: gaugehost returns one of
// these, and the guard over native module code ends the process with one when
// module code left it nothing it could go on from.
enum class ExitStatus : int {
  Done = 0,
  // A module or file refused, a module fault under emulation, a picture that cannot be drawn.
  Error = 1,
  BadArguments = 2,
  // Done, but a module broke a rule of the host.
  Violations = 3,
  // Native module code crashed (SIGSEGV, SIGBUS, SIGILL, SIGFPE, a stack overflow).
  ModuleCrashed = 4,
  // A call into native module code did not return within the call limit.
  ModuleHung = 5,
};

constexpr int exit_code(ExitStatus status) { return static_cast<int>(status); }
