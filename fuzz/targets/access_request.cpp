// libFuzzer target: the keys file and what a request says of its key, host and origin, through their fuzz entry.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_access_request({data, size});
  return 0;
}
