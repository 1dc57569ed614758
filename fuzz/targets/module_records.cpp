// libFuzzer target: the record decoder and checker over a module file's image,
// mutated mostly in the words of the records themselves (counts, lengths,
// pointers, ids), sometimes in the file's headers.
#include <random>

#include "fuzz/fuzz_entries.h"
#include "fuzz/module_mutator.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_module_records({data, size});
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
  std::mt19937_64 random(seed);
  const unsigned choice = unsigned(random() % 8);
  if (choice < 5 && mutate_number(data, size, module_record_spots({data, size}), random)) return size;
  if (choice < 7 && mutate_number(data, size, module_header_spots({data, size}), random)) return size;
  return LLVMFuzzerMutate(data, size, max_size);
}
