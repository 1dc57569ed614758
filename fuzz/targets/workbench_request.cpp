// libFuzzer target: the workbench's API requests, through their fuzz entry.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "fuzz/fuzz_entries.h"

// The workbench is built before the first input: without its modules the run
// stops here with the reason, rather than filing a crash.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  try {
    fuzz_workbench_request({});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_workbench_request({data, size});
  return 0;
}
