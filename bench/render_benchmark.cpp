// How long the host takes to draw a whole gauge, from its records, bitmaps and
// element states to the finished picture.
#include <benchmark/benchmark.h>

#include "host/draw/gauge_renderer.h"
#include "host/run/host.h"

namespace {

struct Scene {
  const char* module;
  std::uint32_t variable;
  double value;
};

void render_gauge_benchmark(benchmark::State& state, Scene scene) {
  Host host;
  host.simulation().set(scene.variable, scene.value);
  host.load(scene.module);
  host.run(120);
  for (auto _ : state) {
    RgbaImage picture = render_gauge(host);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(render_gauge_benchmark, epr_needle, Scene{EPR_MODULE_PATH, 208, 7000})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render_gauge_benchmark, egt_two_needles, Scene{EGT3_MODULE_PATH, 214, 21000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render_gauge_benchmark, adi_sprites, Scene{ADI_MODULE_PATH, 80, 20})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render_gauge_benchmark, altitude_readout, Scene{ALTITUDE_SELECTOR_MODULE_PATH, 109, 12500})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
