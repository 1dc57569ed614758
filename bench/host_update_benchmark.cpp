// How long one round of the gauge life cycle takes through the host: update,
// generate and draw, with every element callback and traced service call.
#include <benchmark/benchmark.h>

#include "host/run/host.h"

namespace {

void host_update_benchmark(benchmark::State& state, const char* module) {
  Host host;
  host.load(module);
  host.run(1);
  std::int64_t rounds = 0;
  for (auto _ : state) {
    host.run_rounds(1);
    // The trace grows with every call; a long run keeps only what a test would read.
    if (++rounds % 4096 == 0) {
      state.PauseTiming();
      host.clear_trace();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(host_update_benchmark, epr, EPR_MODULE_PATH);
BENCHMARK_CAPTURE(host_update_benchmark, egt_two_needles, EGT3_MODULE_PATH);
BENCHMARK_CAPTURE(host_update_benchmark, adi_sprites, ADI_MODULE_PATH);
BENCHMARK_CAPTURE(host_update_benchmark, altitude_readout, ALTITUDE_SELECTOR_MODULE_PATH);

}  // namespace

BENCHMARK_MAIN();
