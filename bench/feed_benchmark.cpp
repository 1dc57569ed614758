// The live feed's cost: a FlightGear line read into a record, and the time from
// a datagram's sending to its record set in the simulation (over loopback, the
// reader thread's wake-up included).
//   build/release/bench/feed_benchmark
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/feed/flightgear_feed.h"
#include "tests/support/stand_in_simulator.h"

namespace {

// A line the c172p sent (tests/data/flightgear/c172p_turns.txt).
constexpr std::string_view kLine = "-4.558,-36.948,2618.6,20000.0,17072.4,220.1,20882.7,366.0,512.3,0.0,0.0";

const FeedProtocol& protocol() {
  static const FeedProtocol p = read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL);
  return p;
}

void BM_ReadRecord(benchmark::State& state) {
  FeedRecord record;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parse_feed_record(protocol().output, kLine, record));
    benchmark::DoNotOptimize(record.values.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadRecord);

void BM_SentToSet(benchmark::State& state) {
  const StandInSimulator simulator;
  FlightGearFeed feed(protocol(), FlightGearAddress{"127.0.0.1", 0, simulator.input_port()});
  Simulation simulation;
  const std::string datagram = std::string(kLine) + "\n";
  for (auto _ : state) {
    const auto sent = std::chrono::steady_clock::now();
    simulator.send(feed.port(), datagram);
    while (!feed.apply(simulation)) std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
  }
  if (simulation.get(80) != -36.948) state.SkipWithError("the record was not set");
}
BENCHMARK(BM_SentToSet)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
