// libFuzzer target: the feed_web_message reader, through its fuzz entry.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_feed_web_message({data, size});
  return 0;
}
