// A rebuilt module shown at once: a panel served with its module watched, a
// display reading its push, and the module's file copied over in place 20
// times. Reports, for the native module and the shipped 32-bit one (run
// emulated), the time from the file's last write to the first message the
// display is sent of the gauge loaded again (p50, p90, max), which includes the
// watcher's quiet period.
//   build/release/bench/module_reload
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/json/json.h"
#include "host/serve/workbench_server.h"
#include "host/workbench/workbench.h"
#include "tests/panel/panel_files.h"
#include "tests/support/http_client.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReloads = 20;

void reloads(benchmark::State& state, const std::string& original) {
  if (!fs::is_regular_file(original)) {
    state.SkipWithError(("no module " + original + "; build it first (./run)").c_str());
    return;
  }
  const fs::path folder = fs::temp_directory_path() / ("module_reload_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string module = (folder / "EPR.gau").string();
  fs::copy_file(original, module, fs::copy_options::overwrite_existing);
  std::ifstream in(original, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  const std::string panel = (folder / "panel.json").string();
  std::ofstream(panel) << panel_json(400, 400, gauge_entry(module, "Epr", 10, 10), {.name = "reload"});
  std::vector<double> delays;
  for (auto _ : state) {
    WorkbenchOptions options{panel, folder.string(), ""};
    options.watch = true;
    Workbench workbench(options);
    workbench.start_rounds();
    WorkbenchServer server(workbench, {});
    const int port = server.start("127.0.0.1", 0);
    PushClient display(port, "/api/push");
    std::uint64_t revision = Json::parse(*display.next(std::chrono::seconds(10)))["panel"];
    for (int i = 0; i < kReloads; ++i) {
      std::ofstream(module, std::ios::binary | std::ios::trunc) << bytes;
      const Clock::time_point written = Clock::now();
      for (;;) {
        const std::optional<std::string> message = display.next(std::chrono::seconds(10));
        if (!message) {
          state.SkipWithError("the display was sent nothing of the module loaded again");
          return;
        }
        const std::uint64_t now = Json::parse(*message)["panel"];
        if (now == revision) continue;
        revision = now;
        delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - written).count());
        break;
      }
    }
    server.stop();
  }
  fs::remove_all(folder);
  std::sort(delays.begin(), delays.end());
  const auto at = [&](double p) { return delays[std::size_t(p * double(delays.size() - 1))]; };
  state.counters["reloads"] = double(delays.size());
  state.counters["p50_ms"] = at(0.5);
  state.counters["p90_ms"] = at(0.9);
  state.counters["max_ms"] = delays.back();
}

void BM_NativeModuleReload(benchmark::State& state) { reloads(state, NATIVE_DIR "/EPR.gau"); }
void BM_EmulatedModuleReload(benchmark::State& state) { reloads(state, WINDOWS_X86_DIR "/EPR.gau"); }

BENCHMARK(BM_NativeModuleReload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmulatedModuleReload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
