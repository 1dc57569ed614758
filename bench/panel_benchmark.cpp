// Painting a panel by changed regions against drawing it whole, and against the
// floor of copying the changed pixels without drawing them, over the same paints,
// at the panel's size and at twice it, as for a screen of twice the pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "host/draw/gauge_painter.h"
#include "host/draw/gauge_renderer.h"
#include "host/draw/panel_painter.h"
#include "host/draw/panel_renderer.h"
#include "tests/support/gauge_drive.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The default panel over this build's modules.
PanelLayout default_panel() {
  const char* modules[] = {ADI_MODULE_PATH, ALTITUDE_SELECTOR_MODULE_PATH, EGT3_MODULE_PATH, EGT4_MODULE_PATH,
                           EPR_MODULE_PATH, FUEL_FLOW_MODULE_PATH, OIL_PRESSURE_MODULE_PATH, SPOILERS_MODULE_PATH};
  PanelLayout layout = read_panel_file(DEFAULT_PANEL_FILE);
  for (PanelGaugeLayout& gauge : layout.gauges) {
    const std::string stem = std::filesystem::path(gauge.module).stem().string();
    bool found = false;
    for (const char* module : modules)
      if (std::filesystem::path(module).stem().string() == stem) {
        gauge.module = module;
        found = true;
      }
    if (!found) throw std::runtime_error("no module built for " + gauge.module);
  }
  return layout;
}

// Every variable of every gauge swept end to end and back (tests/support/gauge_drive.h),
// so that each needle and sprite moves at every paint, the limited ones by their turn-rate step.
const std::vector<VariableRange>& every_variable() {
  static const std::vector<VariableRange> variables = every_driven_variable();
  return variables;
}

// Copies the changed boxes' rows of the picture, the least a paint must move.
void copy_boxes(const RgbaImage& picture, const std::vector<PixelBox>& boxes, std::vector<std::uint32_t>& out) {
  for (const PixelBox& box : boxes)
    for (int y = box.y; y < box.y + box.height; ++y) {
      const std::size_t at = std::size_t(y) * std::size_t(picture.width) + std::size_t(box.x);
      std::memcpy(out.data() + at, picture.pixels.data() + at, std::size_t(box.width) * sizeof(std::uint32_t));
    }
  benchmark::DoNotOptimize(out.data());
  benchmark::ClobberMemory();
}

// Iteration time: one paint by regions at the scale. The whole redraw and the
// copy of the changed pixels are timed on the same rounds beside it.
void moving_paints(benchmark::State& state, double scale) {
  Panel panel(default_panel());
  PanelPainter painter(panel, scale);
  painter.paint();
  std::vector<std::uint32_t> copy(painter.picture().pixels.size());
  double painting = 0, whole = 0, floor = 0, pixels = 0;
  long round = 0;
  for (auto _ : state) {
    sweep(panel.simulation(), every_variable(), round++);
    panel.run_rounds(1);

    Clock::time_point start = Clock::now();
    const std::vector<PixelBox> boxes = painter.paint();
    const double painted = seconds_since(start);
    painting += painted;
    state.SetIterationTime(painted);

    start = Clock::now();
    const RgbaImage drawn = render_panel(panel, scale);
    benchmark::DoNotOptimize(drawn.pixels.data());
    whole += seconds_since(start);

    const RgbaImage& picture = painter.picture();  // brought up to date outside the floor's time
    start = Clock::now();
    copy_boxes(picture, boxes, copy);
    floor += seconds_since(start);
    for (const PixelBox& box : boxes) pixels += double(box.width) * box.height;
  }
  const double paints = double(state.iterations());
  state.counters["speedup_vs_full_redraw"] = whole / painting;
  state.counters["times_copy_floor"] = painting / floor;
  state.counters["full_redraw_us"] = whole / paints * 1e6;
  state.counters["copy_floor_us"] = floor / paints * 1e6;
  state.counters["changed_pixels"] = pixels / paints;
  state.counters["kept_bytes_per_gauge"] = double(painter.kept_bytes()) / double(panel.gauges().size());
}
void panel_moving_paints(benchmark::State& state) { moving_paints(state, 1.0); }
BENCHMARK(panel_moving_paints)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);
void panel_moving_paints_at_twice_the_size(benchmark::State& state) { moving_paints(state, 2.0); }
BENCHMARK(panel_moving_paints_at_twice_the_size)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// A paint in which nothing changed, for the whole panel; per_gauge_ns divides it among the gauges.
void panel_unchanged_paint(benchmark::State& state) {
  Panel panel(default_panel());
  sweep(panel.simulation(), every_variable(), 30);
  panel.run_rounds(40);
  PanelPainter painter(panel);
  painter.paint();
  for (auto _ : state) {
    const std::vector<PixelBox> boxes = painter.paint();
    if (!boxes.empty()) state.SkipWithError("a paint without changes redrew");
    benchmark::DoNotOptimize(boxes.data());
  }
  state.counters["per_gauge_ns"] = benchmark::Counter(
      double(state.iterations()) * double(panel.gauges().size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(panel_unchanged_paint)->Unit(benchmark::kNanosecond);

// One gauge alone, at its own size, its variables swept: by regions against whole.
void gauge_moving_paints(benchmark::State& state, const char* module, const char* deliverable) {
  Host host;
  host.load(module);
  host.install();
  host.init();
  GaugePainter painter(host);
  painter.paint();
  const auto driven = std::find_if(driven_gauges().begin(), driven_gauges().end(),
                                   [&](const DrivenGauge& g) { return std::string(g.deliverable) == deliverable; });
  double painting = 0, whole = 0;
  long round = 0;
  for (auto _ : state) {
    sweep(host.simulation(), driven->variables, round++);
    host.run_rounds(1);
    Clock::time_point start = Clock::now();
    const std::vector<PixelBox> boxes = painter.paint();
    benchmark::DoNotOptimize(boxes.data());
    const double painted = seconds_since(start);
    painting += painted;
    state.SetIterationTime(painted);
    start = Clock::now();
    const RgbaImage drawn = render_gauge(host);
    benchmark::DoNotOptimize(drawn.pixels.data());
    whole += seconds_since(start);
  }
  state.counters["speedup_vs_full_redraw"] = whole / painting;
  state.counters["kept_bytes"] = double(painter.kept_bytes());
}
BENCHMARK_CAPTURE(gauge_moving_paints, epr, EPR_MODULE_PATH, "EPR")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gauge_moving_paints, egt3, EGT3_MODULE_PATH, "OWK_QL6.egt.3")
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gauge_moving_paints, adi, ADI_MODULE_PATH, "XJ_tavolern.Adi")
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gauge_moving_paints, altitude_selector, ALTITUDE_SELECTOR_MODULE_PATH, "PEX3.AltSelector")
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
