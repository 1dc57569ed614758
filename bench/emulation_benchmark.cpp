// One update round (update, generate, draw, with every callback and traced
// service call) of each shipped 32-bit module run under emulation, against the
// same round of its native build, measured in the same run. Each benchmark times
// the emulated round and reports the native round and the ratio as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/host.h"
#include "host/run/simulation_catalogue.h"

namespace {

struct Gauge {
  std::string deliverable;
  std::string native_path;
  std::vector<std::pair<std::uint32_t, double>> settings;  // the values ./run shows it at
};

std::vector<Gauge> gauges() {
  std::vector<Gauge> out;
  std::ifstream table(GAUGE_DELIVERABLES_TABLE);
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    Gauge g;
    std::string show;
    std::getline(fields, g.deliverable, '\t');
    std::getline(fields, g.native_path, '\t');
    std::getline(fields, show, '\t');
    std::istringstream words(show);
    for (std::string word; words >> word;) {
      if (word == "--set") continue;
      // NAME=VALUE by the catalogue's name, or ID=VALUE.
      const std::size_t eq = word.find('=');
      const CatalogueVariable* known = find_catalogue_variable(std::string_view(word).substr(0, eq));
      const std::uint32_t id = known != nullptr ? known->id : std::uint32_t(std::stoul(word.substr(0, eq)));
      g.settings.push_back({id, std::stod(word.substr(eq + 1))});
    }
    out.push_back(std::move(g));
  }
  return out;
}

void prepare(Host& host, const Gauge& gauge, const std::string& path) {
  for (const auto& [id, value] : gauge.settings) host.simulation().set(id, value);
  host.load(path);
  host.run(1);
}

// Rounds run while the trace is kept short, as a long test would keep it.
void advance(Host& host, std::int64_t& rounds) {
  host.run_rounds(1);
  if (++rounds % 4096 == 0) host.clear_trace();
}

double native_round_ns(const Gauge& gauge) {
  Host host;
  prepare(host, gauge, gauge.native_path);
  constexpr int kRounds = 20000;
  std::int64_t rounds = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) advance(host, rounds);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void emulated_round(benchmark::State& state, const Gauge& gauge) {
  const double native_ns = native_round_ns(gauge);
  Host host;
  prepare(host, gauge, std::string(WINDOWS_X86_DIR) + "/" + gauge.deliverable + ".gau");
  std::int64_t rounds = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) advance(host, rounds);
  const double emulated_ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(rounds);
  state.counters["native_ns"] = native_ns;
  state.counters["emulated_ns"] = emulated_ns;
  state.counters["ratio"] = emulated_ns / native_ns;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Gauge& gauge : gauges())
    benchmark::RegisterBenchmark(("emulated_round/" + gauge.deliverable).c_str(),
                                 [gauge](benchmark::State& state) { emulated_round(state, gauge); })
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
