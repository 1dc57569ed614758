// A simulator's record on its way to the pages that show it, over loopback:
// the default panel served in-process with a live feed, fed 30 records a
// second that move every needle, its push read by 1, 4 and 16 pages (one
// thread reading them all asynchronously) for a bounded time. Per page count:
//
//   record_left_*   from a record's sending to the first message showing it
//                   (or a newer record) handed whole to the last page's socket
//   record_read_*   the same, to that message read by the last page
//   record_round_*  the same, to the round's paint made: the wait for a round
//   round_left_*    from a round's paint made to its message handed whole to
//                   the last page's socket
//   round_made_*    from a round's due time to its paint made: the rounds
//                   keep to a grid of their period, whose origin is taken
//                   from the round made soonest after it less its processor
//                   time (a round later than half a period reads early)
//   round_cpu_*     the rounds' thread's processor time per round: the
//                   gauges' update, the paint and its encoding
//   server_ms_frame the server's processor time per round; server_core the
//                   same as a share of one core
//   bytes_frame_page what one page is sent per round; boxes_message the
//                   pictures in one message
//   unseen, unpainted records no page was shown, and records whose round
//                   painted nothing new: both 0 in a sound run
//
// A record's round is the first that applied it or a newer one (the feed says
// which record each round applied, the record carries its own number); a
// message shows it when its paint is that round's or later. The server's
// processor time is the process's less the readers' and the sender's threads.
//   build/release/bench/display_latency
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/pushed_pages.h"
#include "host/feed/simulator_feed.h"
#include "host/serve/workbench_server.h"
#include "tests/support/stand_in_simulator.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRecordsPerSecond = 30;
constexpr auto kWarmUp = std::chrono::seconds(1);
constexpr auto kMeasured = std::chrono::seconds(10);
constexpr auto kDrain = std::chrono::seconds(1);  // for the last records' messages to arrive
constexpr double kAltitudeBase = 1000;           // a record's altitude is this plus its number

double triangle(double seconds, double period, double low, double high) {
  const double phase = std::fmod(seconds / period, 1.0);
  return low + (high - low) * (phase < 0.5 ? 2 * phase : 2 - 2 * phase);
}

// Record `k`'s value of each variable: every needle moves each record, the
// altitude selector's readout steps, and the altitude carries the record's number.
double value_of(std::uint32_t variable, std::uint64_t k) {
  const double t = double(k) / kRecordsPerSecond;
  switch (variable) {
    case 78: return triangle(t, 4, -30, 30);                     // pitch
    case 80: return triangle(t, 5, -60, 60);                     // bank
    case 74: return kAltitudeBase + double(k);                   // altitude
    case 109: return 10000 + 100 * double(k % 500);              // selected_altitude
    case 214: return triangle(t, 6, 5000, 25000);                // exhaust_temperature_1
    case 249: return triangle(t, 7, 5000, 25000);                // exhaust_temperature_2
    case 183: return triangle(t, 5, 1000, 15000);                // oil_pressure
    case 138: return triangle(t, 6, 1000, 19000);                // left_fuel_flow
    case 208: return triangle(t, 4, 1000, 12000);                // fuel_flow
    case 325: case 327: return triangle(t, 3, 0, 16384);         // spoilers
    default: return 0;
  }
}

std::string record_line(const FeedProtocolSide& output, std::uint64_t k) {
  std::string line;
  for (const FeedField& field : output.fields) {
    if (!line.empty()) line += output.var_separator;
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value_of(field.variable, k));
    line += text;
  }
  return line + "\n";
}

std::size_t field_of(const FeedProtocolSide& output, std::uint32_t variable) {
  for (std::size_t i = 0; i < output.fields.size(); ++i)
    if (output.fields[i].variable == variable) return i;
  throw std::runtime_error("the protocol carries no variable " + std::to_string(variable));
}

double seconds_of(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Round {
  std::uint64_t paint;
  Clock::time_point made;
  std::uint64_t record;  // the newest record applied so far; 0: none
  double thread_seconds;  // the rounds' thread's processor time so far
};

struct Written {
  const PushSession* page;
  std::uint64_t paint;
  std::size_t bytes;
  Clock::time_point at;
};

// What the sender, the feed and the server's push report, as it happens.
struct Ledger {
  std::mutex mutex;
  std::vector<std::uint64_t> taken;         // by the feed's count of records taken, less one: the record's number
  std::vector<Clock::time_point> sent;      // by record number
  std::vector<Round> rounds;
  std::vector<Written> writes;
};

struct Served {
  Served()
      : protocol(read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL)),
        altitude_field(field_of(protocol.output, 74)),
        feed(protocol, FeedAddress{"127.0.0.1", 0, simulator.input_port()}, kDefaultFeedTimeout,
             [this](const FeedRecord& record, Clock::time_point) {
               const std::lock_guard lock(ledger.mutex);
               ledger.taken.push_back(std::uint64_t(std::llround(record.values[altitude_field] - kAltitudeBase)));
             }),
        workbench({DEFAULT_PANEL_PATH, "", "", &feed}),
        server(workbench, "") {
    PushWatch watch;
    watch.published = [this](std::uint64_t paint, Clock::time_point made) {
      const double thread_seconds = seconds_of(CLOCK_THREAD_CPUTIME_ID);
      const std::uint64_t applied = feed.status().last_applied;
      const std::lock_guard lock(ledger.mutex);
      ledger.rounds.push_back({paint, made, applied == 0 ? 0 : ledger.taken.at(applied - 1), thread_seconds});
    };
    watch.written = [this](const PushSession& page, std::uint64_t paint, std::size_t bytes, Clock::time_point at) {
      const std::lock_guard lock(ledger.mutex);
      ledger.writes.push_back({&page, paint, bytes, at});
    };
    server.watch_push(std::move(watch));
    port = server.start("127.0.0.1", 0);
  }

  Ledger ledger;
  FeedProtocol protocol;
  std::size_t altitude_field;
  StandInSimulator simulator;
  SimulatorFeed feed;
  Workbench workbench;
  WorkbenchServer server;
  int port = 0;
  std::uint64_t next_record = 1;
};

Served& served() {
  static Served instance;
  return instance;
}

// Sends records at their rate on a thread of its own until stopped.
class RecordSender {
 public:
  explicit RecordSender(Served& s)
      : thread_([this, &s] {
          const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / kRecordsPerSecond));
          // Each record at a random point of its period: a simulator's frames keep no step with
          // the rounds, and a fixed phase would leave a handful of waits for a round, not their spread.
          std::mt19937 random(7);
          std::uniform_int_distribution<Clock::rep> dither(0, period.count() - 1);
          for (auto next = Clock::now(); !stop_; next += period) {
            std::this_thread::sleep_until(next + Clock::duration(dither(random)));
            const std::uint64_t k = s.next_record++;
            const std::string line = record_line(s.protocol.output, k);
            const Clock::time_point at = Clock::now();
            s.simulator.send(s.feed.port(), line);
            const std::lock_guard lock(s.ledger.mutex);
            if (s.ledger.sent.size() <= k) s.ledger.sent.resize(k + 1);
            s.ledger.sent[k] = at;
          }
        }) {}
  ~RecordSender() {
    stop_ = true;
    thread_.join();
  }
  clockid_t cpu_clock() {
    clockid_t clock{};
    pthread_getcpuclockid(thread_.native_handle(), &clock);
    return clock;
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

double process_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto of = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  return values[std::size_t(std::lround(p * double(values.size() - 1)))];
}

// The first of a page's moments (in paint order) with a paint at least `paint`.
template <typename Moment>
std::optional<Clock::time_point> first_showing(const std::vector<Moment>& moments, std::uint64_t paint) {
  const auto found = std::lower_bound(moments.begin(), moments.end(), paint,
                                      [](const Moment& m, std::uint64_t p) { return m.paint < p; });
  if (found == moments.end()) return std::nullopt;
  return found->at;
}

void BM_DisplayLatency(benchmark::State& state) {
  Served& s = served();
  const int page_count = int(state.range(0));
  for (auto _ : state) {
    {
      const std::lock_guard lock(s.ledger.mutex);
      s.ledger.rounds.clear();
      s.ledger.writes.clear();
    }
    RecordSender sender(s);
    PushedPages pages(s.port, "/api/push?format=png", page_count);
    if (!pages.all_heard(std::chrono::seconds(10))) {
      state.SkipWithError("a page was sent nothing");
      return;
    }
    std::this_thread::sleep_for(kWarmUp);

    const double process_before = process_seconds(), pages_before = seconds_of(pages.cpu_clock()),
                 sender_before = seconds_of(sender.cpu_clock()), main_before = seconds_of(CLOCK_THREAD_CPUTIME_ID);
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(kMeasured);
    const Clock::time_point to = Clock::now();
    const double server_seconds = (process_seconds() - process_before) - (seconds_of(pages.cpu_clock()) - pages_before) -
                                  (seconds_of(sender.cpu_clock()) - sender_before) -
                                  (seconds_of(CLOCK_THREAD_CPUTIME_ID) - main_before);
    std::this_thread::sleep_for(kDrain);
    pages.close();

    Ledger ledger;
    {
      const std::lock_guard lock(s.ledger.mutex);
      ledger.sent = s.ledger.sent;
      ledger.rounds = s.ledger.rounds;
      ledger.writes = s.ledger.writes;
    }
    std::map<const PushSession*, std::vector<Written>> written;
    for (const Written& w : ledger.writes) written[w.page].push_back(w);
    if (int(written.size()) != page_count) {
      state.SkipWithError("the server wrote to another number of pages than connected");
      return;
    }

    std::vector<double> record_left, record_read, record_round, round_left, round_cpu, round_made;
    // The rounds keep to a grid of their period. Each round's place on it is
    // told against a typical round (the one the others lie nearest to), and
    // the grid's origin from the round made soonest after it less its processor time.
    const double period_ms = 1000 / s.workbench.cadence();
    const auto off_grid = [&](std::size_t r, std::size_t typical_round) {
      const double apart = ms(ledger.rounds[r].made - ledger.rounds[typical_round].made);
      return apart - std::round(apart / period_ms) * period_ms;
    };
    const auto cpu_ms = [&](std::size_t r) {
      return 1000 * (ledger.rounds[r].thread_seconds - ledger.rounds[r - 1].thread_seconds);
    };
    std::size_t typical = 0;
    double nearest = INFINITY;
    for (std::size_t q = 0; q < ledger.rounds.size(); ++q) {
      std::vector<double> apart;
      for (std::size_t r = 0; r < ledger.rounds.size(); ++r) apart.push_back(std::abs(off_grid(r, q)));
      if (const double median = percentile(apart, 0.5); median < nearest) {
        nearest = median;
        typical = q;
      }
    }
    double grid_origin_ms = INFINITY;
    for (std::size_t r = 1; r < ledger.rounds.size(); ++r)
      if (off_grid(r, typical) > -period_ms / 4) grid_origin_ms = std::min(grid_origin_ms, off_grid(r, typical) - cpu_ms(r));
    int unseen = 0, unpainted = 0, rounds = 0, records = 0;
    double bytes = 0, boxes = 0, messages_first_page = 0;
    for (std::size_t r = 1; r < ledger.rounds.size(); ++r) {
      const Round& round = ledger.rounds[r];
      if (round.made < from || round.made > to) continue;
      ++rounds;
      round_cpu.push_back(cpu_ms(r));
      round_made.push_back(off_grid(r, typical) - grid_origin_ms);
      if (round.paint == ledger.rounds[r - 1].paint) continue;
      Clock::time_point last{};
      for (const auto& [page, writes] : written) {
        const auto at = first_showing(writes, round.paint);
        if (!at) break;
        last = std::max(last, *at);
      }
      if (last != Clock::time_point{}) round_left.push_back(ms(last - round.made));
    }
    for (std::uint64_t k = 1; k < ledger.sent.size(); ++k) {
      const Clock::time_point sent = ledger.sent[k];
      if (sent < from || sent > to) continue;
      ++records;
      const auto round = std::lower_bound(ledger.rounds.begin(), ledger.rounds.end(), k,
                                          [](const Round& r, std::uint64_t record) { return r.record < record; });
      if (round == ledger.rounds.end() || round == ledger.rounds.begin()) {
        ++unseen;
        continue;
      }
      // A round that painted nothing new showed nothing of the record.
      if (round->paint == std::prev(round)->paint) {
        ++unpainted;
        continue;
      }
      std::optional<Clock::time_point> left = Clock::time_point{}, read = Clock::time_point{};
      for (const auto& [page, writes] : written) {
        const auto at = first_showing(writes, round->paint);
        left = at && left ? std::optional(std::max(*left, *at)) : std::nullopt;
      }
      for (int page = 0; page < page_count; ++page) {
        const auto at = first_showing(pages.arrivals(page), round->paint);
        read = at && read ? std::optional(std::max(*read, *at)) : std::nullopt;
      }
      if (!left || !read) {
        ++unseen;
        continue;
      }
      record_round.push_back(ms(round->made - sent));
      record_left.push_back(ms(*left - sent));
      record_read.push_back(ms(*read - sent));
    }
    for (int page = 0; page < page_count; ++page)
      for (const PushArrival& arrival : pages.arrivals(page)) {
        if (arrival.at < from || arrival.at > to) continue;
        bytes += double(arrival.bytes);
        if (page == 0) {
          boxes += double(arrival.boxes);
          ++messages_first_page;
        }
      }

    const double wall = std::chrono::duration<double>(to - from).count();
    state.counters["records"] = records;
    state.counters["rounds"] = rounds;
    state.counters["unseen"] = unseen;
    state.counters["unpainted"] = unpainted;
    state.counters["record_round_p50_ms"] = percentile(record_round, 0.50);
    state.counters["record_round_p99_ms"] = percentile(record_round, 0.99);
    state.counters["record_left_p50_ms"] = percentile(record_left, 0.50);
    state.counters["record_left_p99_ms"] = percentile(record_left, 0.99);
    state.counters["record_read_p50_ms"] = percentile(record_read, 0.50);
    state.counters["record_read_p99_ms"] = percentile(record_read, 0.99);
    state.counters["round_left_p50_ms"] = percentile(round_left, 0.50);
    state.counters["round_left_p99_ms"] = percentile(round_left, 0.99);
    state.counters["round_made_p50_ms"] = percentile(round_made, 0.50);
    state.counters["round_made_p99_ms"] = percentile(round_made, 0.99);
    state.counters["round_cpu_p50_ms"] = percentile(round_cpu, 0.50);
    state.counters["round_cpu_p99_ms"] = percentile(round_cpu, 0.99);
    state.counters["server_ms_frame"] = 1000 * server_seconds / std::max(rounds, 1);
    state.counters["server_core"] = server_seconds / wall;
    state.counters["bytes_frame_page"] = bytes / page_count / std::max(rounds, 1);
    state.counters["boxes_message"] = boxes / std::max(messages_first_page, 1.0);
  }
  // The pages gone, before the next count connects its own.
  for (int i = 0; i < 500 && s.server.pushed_pages() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

BENCHMARK(BM_DisplayLatency)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
