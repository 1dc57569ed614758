// libFuzzer target: module files (ELF64, PE32, PE32+), mutated mostly in the
// numbers of their headers and tables, where size bombs hide.
#include <random>

#include "fuzz/fuzz_entries.h"
#include "fuzz/module_mutator.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_module_file({data, size});
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
  std::mt19937_64 random(seed);
  if (random() % 4 != 0 && mutate_number(data, size, module_header_spots({data, size}), random)) return size;
  return LLVMFuzzerMutate(data, size, max_size);
}
