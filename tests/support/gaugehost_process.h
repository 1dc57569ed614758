#pragma once
// gaugehost run as a child process, as a user runs it: its exit status and what
// it wrote, through files in the test's scratch folder (so that its output is
// buffered as a file's is).
#include <string>

struct GaugehostOutcome {
  int status = -1;  // -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// The arguments as a shell reads them, after the tool's path.
GaugehostOutcome run_gaugehost(const std::string& arguments);
// The same in a process of at most that much address space (the shell's ulimit -v).
GaugehostOutcome run_gaugehost_within(long address_space_kib, const std::string& arguments);
// The same in a process that may make no file larger than that (ulimit -f, in
// 512-byte blocks), SIGXFSZ ignored: a write past it fails with EFBIG, as a
// write to a full disk fails with ENOSPC. Its standard output and error are
// bound by it too.
GaugehostOutcome run_gaugehost_writing_at_most(long bytes, const std::string& arguments);
