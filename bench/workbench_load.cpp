// A bounded load run of the workbench over loopback: the default panel served
// in-process with its rounds running, then a fixed number of requests for its picture
// over several connections at once. Reports each kind's latency percentiles
// and the requests that failed (there must be none).
//   build/release/bench/workbench_load
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "host/json/json.h"
#include "host/serve/workbench_server.h"
#include "host/workbench/workbench.h"
#include "tests/support/http_client.h"

namespace {

constexpr int kConnections = 4;
constexpr int kRequestsPerConnection = 250;

struct Served {
  Served() : workbench({DEFAULT_PANEL_PATH, "", ""}), server(workbench, {}) {
    workbench.start_rounds();
    port = server.start("127.0.0.1", 0);
  }
  Workbench workbench;
  WorkbenchServer server;
  int port = 0;
};

Served& served() {
  static Served instance;
  return instance;
}

// Each connection asks as a page does: the changes after the last paint it has,
// or (whole) the panel from scratch every time.
void picture_requests(benchmark::State& state, bool whole) {
  Served& s = served();
  std::vector<double> latencies;
  std::atomic<int> failures = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> measured(kConnections);
    std::vector<std::thread> connections;
    for (int c = 0; c < kConnections; ++c)
      connections.emplace_back([&, c] {
        HttpClient client(s.port);
        std::uint64_t paint = 0;
        for (int i = 0; i < kRequestsPerConnection; ++i) {
          const std::string path = "/api/changes?since=" + std::to_string(whole ? 0 : paint);
          const auto started = std::chrono::steady_clock::now();
          const HttpReply reply = client.request("GET", path);
          measured[std::size_t(c)].push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
          if (reply.status != 200) {
            ++failures;
            continue;
          }
          paint = Json::parse(reply.body)["paint"].get<std::uint64_t>();
        }
      });
    for (std::thread& t : connections) t.join();
    for (const auto& m : measured) latencies.insert(latencies.end(), m.begin(), m.end());
  }
  std::sort(latencies.begin(), latencies.end());
  const auto percentile = [&](double p) { return latencies[std::size_t(p * double(latencies.size() - 1))]; };
  state.counters["requests"] = double(latencies.size());
  state.counters["failed"] = failures.load();
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["max_ms"] = latencies.back();
}

void BM_ChangedBoxRequests(benchmark::State& state) { picture_requests(state, false); }
void BM_WholePictureRequests(benchmark::State& state) { picture_requests(state, true); }

BENCHMARK(BM_ChangedBoxRequests)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholePictureRequests)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
