// libFuzzer target: the feed_rref_reply reader, through its fuzz entry.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_feed_rref_reply({data, size});
  return 0;
}
