// libFuzzer target: the flight_recording reader, through its fuzz entry.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_flight_recording({data, size});
  return 0;
}
