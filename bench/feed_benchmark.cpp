// The live feeds' cost: a FlightGear line read into a record, an X-Plane RREF
// reply and a web-API update read and converted, and the time from a
// datagram's or a message's sending to its record set in the simulation (over
// loopback, the feed's reader thread's wake-up included).
//   build/release/bench/feed_benchmark
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "host/feed/flightgear_feed.h"
#include "host/feed/xplane_packets.h"
#include "host/feed/xplane_udp_feed.h"
#include "host/feed/xplane_web_feed.h"
#include "host/feed/xplane_web_messages.h"
#include "tests/support/stand_in_simulator.h"
#include "tests/support/stand_in_xplane_web.h"

namespace {

// A line the c172p sent (tests/data/flightgear/c172p_turns.txt).
constexpr std::string_view kLine = "-4.558,-36.948,2618.6,20000.0,17072.4,220.1,20882.7,366.0,512.3,0.0,0.0";

const FeedProtocol& protocol() {
  static const FeedProtocol p = read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL);
  return p;
}

const XPlaneMapping& mapping() {
  static const XPlaneMapping m = read_xplane_mapping(GAUGES_XPLANE_MAPPING);
  return m;
}

// X-Plane's reply to the mapping's ten subscriptions, every value in one datagram; `altitude` at index 2.
std::string rref_reply(float altitude) {
  const float values[] = {-4.5f, -36.9f, altitude, 20000, 731.6f, 0, 27.3f, 0.0126f, 0.0126f, 0};
  std::string reply = "RREF,";
  for (std::int32_t index = 0; index < 10; ++index) {
    char pair[8];
    std::uint32_t word;
    std::memcpy(&word, &values[index], sizeof word);
    for (int i = 0; i < 4; ++i) {
      pair[i] = char(std::uint32_t(index) >> (8 * i));
      pair[4 + i] = char(word >> (8 * i));
    }
    reply.append(pair, sizeof pair);
  }
  return reply;
}

// X-Plane's web API pushing every value of the mapping's eight datarefs, by ids `first` on.
std::string web_update(std::uint64_t first, double altitude) {
  return R"({"type":"dataref_update_values","data":{")" + std::to_string(first) + R"(":-4.5,")" +
         std::to_string(first + 1) + R"(":-36.9,")" + std::to_string(first + 2) + R"(":)" + std::to_string(altitude) +
         R"(,")" + std::to_string(first + 3) + R"(":20000,")" + std::to_string(first + 4) +
         R"(":[731.6,0,0,0,0,0,0,0],")" + std::to_string(first + 5) + R"(":[27.3],")" + std::to_string(first + 6) +
         R"(":[0.0126,0.0126,0,0,0,0,0,0],")" + std::to_string(first + 7) + R"(":-0.5}})";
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

// A reply read and each pair's value converted for the variables its dataref feeds, as the feed does.
void BM_ReadRrefReply(benchmark::State& state) {
  const std::string reply = rref_reply(2618.6f);
  const std::vector<std::vector<std::size_t>> readers = mapping().readers();
  std::vector<RrefPair> pairs;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read_rref_reply(reply, readers.size(), pairs));
    double sum = 0;
    for (const RrefPair& pair : pairs)
      for (const std::size_t field : readers[std::size_t(pair.index)])
        sum += mapping().variables[field].raw(pair.value);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadRrefReply);

void BM_ReadWebUpdate(benchmark::State& state) {
  const std::string update = web_update(1977134256, 2618.6);
  XPlaneMessage message;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read_xplane_message(update, message));
    benchmark::DoNotOptimize(message.data.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadWebUpdate);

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

// X-Plane's reply from 127.0.0.1, the address the feed's X-Plane is at (its port unanswered: no subscription is kept).
void BM_RrefReplySentToSet(benchmark::State& state) {
  const StandInSimulator xplane;
  XPlaneUdpFeed feed(mapping(), XPlaneAddress{"127.0.0.1", StandInSimulator::free_port()});
  Simulation simulation;
  float altitude = 1000;
  for (auto _ : state) {
    const std::string reply = rref_reply(altitude += 1);
    const auto sent = std::chrono::steady_clock::now();
    xplane.send(feed.port(), reply);
    while (!feed.apply(simulation)) std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
  }
  if (simulation.get(74) != double(altitude)) state.SkipWithError("the reply was not set");
}
BENCHMARK(BM_RrefReplySentToSet)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An update pushed over the WebSocket, from the stand-in's writing it to its record set.
void BM_WebUpdateSentToSet(benchmark::State& state) {
  StandInXPlaneWeb xplane;
  std::vector<std::string> names;  // each dataref once, arrays and all, in the mapping's order
  for (const Dataref& dataref : mapping().datarefs())
    if (std::find(names.begin(), names.end(), dataref.name) == names.end()) {
      names.push_back(dataref.name);
      xplane.define(dataref.name, dataref.index ? "float_array" : "float", true, std::vector<double>(8, 0));
    }
  XPlaneWebFeed feed(mapping(), XPlaneAddress{"127.0.0.1", xplane.port()});
  Simulation simulation;
  if (!xplane.wait_until([&] { return feed.status().fed.size() == mapping().variables.size(); })) {
    state.SkipWithError("the feed did not connect");
    return;
  }
  const std::uint64_t first = xplane.id(names.front());
  double altitude = 1000;
  for (auto _ : state) {
    const std::string update = web_update(first, altitude += 1);
    const auto sent = std::chrono::steady_clock::now();
    xplane.push_raw(update);
    while (!feed.apply(simulation) || simulation.get(74) != altitude) {
      if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(1)) {
        state.SkipWithError("the update was not set");
        return;
      }
      std::this_thread::yield();
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
  }
}
BENCHMARK(BM_WebUpdateSentToSet)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
