// A simulator's record on its way to the pages that show it, over loopback:
// the default panel served in-process with a live feed, fed 30 records a
// second that move every needle, its push read by pages (one thread reading
// them all asynchronously) for a bounded time. Cases:
//
//   pages:N          N pages (1, 4, 16) at the panel's own size, in PNG
//   beside_large     15 such pages and one at scale 4 in WebP, the costliest
//                    a page may ask for: the panel keeps its cadence
//   beside_costly    4 pages, measured alone and then beside a client looping
//                    over costly requests (the whole panel at scale 4 in
//                    WebP): the pages keep their message rate
//
// Counters of each case:
//
//   record_round_*  from a record's sending to the round that applied it (or
//                   a newer one): the wait for a round
//   record_left_*   from a record's sending to the first message showing it
//                   (or a newer record) handed whole to the last page's socket
//   record_read_*   the same, to that message read by the last page
//   round_painted_* from a round to its frame's paint at the panel's size and
//                   the pages' message made (the scale's thread takes the
//                   latest frame, skipping any it had no time for)
//   round_left_*    from a paint made to its message handed whole to the last
//                   page's socket
//   round_made_*    from a round's due time to its end: the rounds keep to a
//                   grid of their period, whose origin is taken from the
//                   round made soonest after it less its processor time (a
//                   round later than half a period reads early)
//   round_cpu_*     the rounds' thread's processor time per round: the feed's
//                   record applied, the gauges' update and the frame copied
//   cadence_share   the rounds run, as a share of the panel's cadence: 1 in a
//                   sound run, whatever the pages ask
//   page_messages_s the messages a page is sent a second; with beside_costly,
//                   message_rate_share is that rate beside the client as a
//                   share of the rate alone: near 1 in a sound run
//   server_ms_frame the server's processor time per round; server_core the
//                   same as a share of one core
//   bytes_frame_page what one page is sent per round; boxes_message the
//                   pictures in one message
//   unseen          records no page was shown: 0 in a sound run
//
// A record's round is the first that applied it or a newer one (the feed says
// which record each round applied, the record carries its own number); a
// paint shows the frame of a round, and a message shows the record when its
// paint shows that round's frame or a later one. The server's processor time
// is the process's less the readers', the sender's and the costly client's.
//   build/release/bench/display_latency
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/pushed_pages.h"
#include "host/feed/flightgear_feed.h"
#include "host/serve/push_hub.h"
#include "host/serve/workbench_server.h"
#include "host/workbench/workbench.h"
#include "tests/support/http_client.h"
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
  std::uint64_t round;
  Clock::time_point at;
  std::uint64_t record;  // the newest record applied so far; 0: none
  double thread_seconds;  // the rounds' thread's processor time so far
};

struct Paint {
  std::uint64_t paint;
  std::uint64_t round;  // whose frame it shows
  Clock::time_point made;
};

struct Written {
  const PushSession* page;
  double scale;  // the page's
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
  std::vector<Paint> paints;
  std::vector<Written> writes;
};

struct Served {
  Served()
      : protocol(read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL)),
        altitude_field(field_of(protocol.output, 74)),
        feed(protocol, FlightGearAddress{"127.0.0.1", 0, simulator.input_port()}, kDefaultFeedTimeout,
             [this](const FeedRecord& record, Clock::time_point) {
               const std::lock_guard lock(ledger.mutex);
               ledger.taken.push_back(std::uint64_t(std::llround(record.values[altitude_field] - kAltitudeBase)));
             }),
        workbench({DEFAULT_PANEL_PATH, "", "", &feed}),
        cadence(workbench.panel().cadence),
        server(workbench, {}) {
    PushWatch watch;
    watch.round = [this](std::uint64_t round, Clock::time_point at) {
      const double thread_seconds = seconds_of(CLOCK_THREAD_CPUTIME_ID);
      const std::uint64_t applied = feed.status().last_applied;
      const std::lock_guard lock(ledger.mutex);
      ledger.rounds.push_back({round, at, applied == 0 ? 0 : ledger.taken.at(applied - 1), thread_seconds});
    };
    watch.published = [this](std::uint64_t paint, std::uint64_t round, Clock::time_point made) {
      const std::lock_guard lock(ledger.mutex);
      ledger.paints.push_back({paint, round, made});
    };
    watch.written = [this](const PushSession& page, std::uint64_t paint, std::size_t bytes, Clock::time_point at) {
      const std::lock_guard lock(ledger.mutex);
      ledger.writes.push_back({&page, page.scale(), paint, bytes, at});
    };
    server.watch_push(std::move(watch));
    // After the watch: it is told of every round from the first.
    workbench.start_rounds();
    port = server.start("127.0.0.1", 0);
  }

  Ledger ledger;
  FeedProtocol protocol;
  std::size_t altitude_field;
  StandInSimulator simulator;
  FlightGearFeed feed;
  Workbench workbench;
  double cadence;  // rounds a second
  WorkbenchServer server;
  int port = 0;
  std::uint64_t next_record = 1;
};

Served& served() {
  static Served instance;
  return instance;
}

// A thread of its own running `body` until destroyed; `body` ends once `stop` is set.
class Worker {
 public:
  explicit Worker(std::function<void(const std::atomic<bool>& stop)> body)
      : thread_([this, body = std::move(body)] { body(stop_); }) {}
  ~Worker() {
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

// Sends records at their rate until stopped.
void send_records(Served& s, const std::atomic<bool>& stop) {
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / kRecordsPerSecond));
  // Each record at a random point of its period: a simulator's frames keep no step with
  // the rounds, and a fixed phase would leave a handful of waits for a round, not their spread.
  std::mt19937 random(7);
  std::uniform_int_distribution<Clock::rep> dither(0, period.count() - 1);
  for (auto next = Clock::now(); !stop; next += period) {
    std::this_thread::sleep_until(next + Clock::duration(dither(random)));
    const std::uint64_t k = s.next_record++;
    const std::string line = record_line(s.protocol.output, k);
    const Clock::time_point at = Clock::now();
    s.simulator.send(s.feed.port(), line);
    const std::lock_guard lock(s.ledger.mutex);
    if (s.ledger.sent.size() <= k) s.ledger.sent.resize(k + 1);
    s.ledger.sent[k] = at;
  }
}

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

// A client asking for the costliest answer again and again until stopped.
void ask_costly(int port, const std::atomic<bool>& stop) {
  HttpClient client(port);
  while (!stop) client.request("GET", "/api/picture.webp?scale=4");
}

// One measured window of pages, optionally beside a costly client; the counters.
using Counters = std::map<std::string, double>;

std::optional<Counters> measure(Served& s, const std::vector<std::string>& targets, bool beside_costly, std::string& why) {
  {
    const std::lock_guard lock(s.ledger.mutex);
    s.ledger.rounds.clear();
    s.ledger.paints.clear();
    s.ledger.writes.clear();
  }
  const int page_count = int(targets.size());
  Worker sender([&s](const std::atomic<bool>& stop) { send_records(s, stop); });
  std::optional<Worker> costly;
  if (beside_costly) costly.emplace([port = s.port](const std::atomic<bool>& stop) { ask_costly(port, stop); });
  PushedPages pages(s.port, targets);
  if (!pages.all_heard(std::chrono::seconds(30))) {
    why = "a page was sent nothing";
    return std::nullopt;
  }
  std::this_thread::sleep_for(kWarmUp);

  const auto costly_seconds = [&] { return costly ? seconds_of(costly->cpu_clock()) : 0.0; };
  const double process_before = process_seconds(), pages_before = seconds_of(pages.cpu_clock()),
               sender_before = seconds_of(sender.cpu_clock()), main_before = seconds_of(CLOCK_THREAD_CPUTIME_ID),
               costly_before = costly_seconds();
  const Clock::time_point from = Clock::now();
  std::this_thread::sleep_for(kMeasured);
  const Clock::time_point to = Clock::now();
  const double server_seconds = (process_seconds() - process_before) - (seconds_of(pages.cpu_clock()) - pages_before) -
                                (seconds_of(sender.cpu_clock()) - sender_before) -
                                (seconds_of(CLOCK_THREAD_CPUTIME_ID) - main_before) - (costly_seconds() - costly_before);
  std::this_thread::sleep_for(kDrain);
  pages.close();
  costly.reset();

  Ledger ledger;
  {
    const std::lock_guard lock(s.ledger.mutex);
    ledger.sent = s.ledger.sent;
    ledger.rounds = s.ledger.rounds;
    ledger.paints = s.ledger.paints;
    ledger.writes = s.ledger.writes;
  }
  std::map<const PushSession*, std::vector<Written>> written;
  for (const Written& w : ledger.writes) written[w.page].push_back(w);
  if (int(written.size()) != page_count) {
    why = "the server wrote to another number of pages than connected";
    return std::nullopt;
  }
  // Pages at the panel's own size: the paints below are theirs.
  std::vector<int> own_size;
  for (int page = 0; page < page_count; ++page)
    if (targets[std::size_t(page)].find("scale=") == std::string::npos) own_size.push_back(page);

  // The first paint showing the frame of round `round` or a later one.
  const auto paint_of_round = [&](std::uint64_t round) -> const Paint* {
    const auto found = std::lower_bound(ledger.paints.begin(), ledger.paints.end(), round,
                                        [](const Paint& p, std::uint64_t r) { return p.round < r; });
    return found == ledger.paints.end() ? nullptr : &*found;
  };
  // When the last page at the panel's size was handed, or read, a message showing the paint.
  const auto last_write = [&](std::uint64_t paint) -> std::optional<Clock::time_point> {
    std::optional<Clock::time_point> last = Clock::time_point{};
    for (const auto& [page, writes] : written) {
      if (writes.front().scale != 1.0) continue;
      const auto at = first_showing(writes, paint);
      last = at && last ? std::optional(std::max(*last, *at)) : std::nullopt;
    }
    return last;
  };
  const auto last_read = [&](std::uint64_t paint) -> std::optional<Clock::time_point> {
    std::optional<Clock::time_point> last = Clock::time_point{};
    for (const int page : own_size) {
      const auto at = first_showing(pages.arrivals(page), paint);
      last = at && last ? std::optional(std::max(*last, *at)) : std::nullopt;
    }
    return last;
  };

  std::vector<double> record_left, record_read, record_round, round_painted, round_left, round_cpu, round_made;
  // The rounds keep to a grid of their period. Each round's place on it is
  // told against a typical round (the one the others lie nearest to), and
  // the grid's origin from the round made soonest after it less its processor time.
  const double period_ms = 1000 / s.cadence;
  const auto off_grid = [&](std::size_t r, std::size_t typical_round) {
    const double apart = ms(ledger.rounds[r].at - ledger.rounds[typical_round].at);
    return apart - std::round(apart / period_ms) * period_ms;
  };
  const auto cpu_ms = [&](std::size_t r) {
    return 1000 * (ledger.rounds[r].thread_seconds - ledger.rounds[r - 1].thread_seconds);
  };
  std::size_t typical = 0;
  double nearest = INFINITY;
  for (std::size_t q = 0; q < ledger.rounds.size(); q += std::max<std::size_t>(1, ledger.rounds.size() / 64)) {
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
  int unseen = 0, rounds = 0, records = 0;
  double bytes = 0, boxes = 0, messages = 0, messages_first_page = 0;
  for (std::size_t r = 1; r < ledger.rounds.size(); ++r) {
    const Round& round = ledger.rounds[r];
    if (round.at < from || round.at > to) continue;
    ++rounds;
    round_cpu.push_back(cpu_ms(r));
    round_made.push_back(off_grid(r, typical) - grid_origin_ms);
  }
  std::map<std::uint64_t, Clock::time_point> round_at;
  for (const Round& round : ledger.rounds) round_at[round.round] = round.at;
  for (const Paint& paint : ledger.paints) {
    if (paint.made < from || paint.made > to) continue;
    if (const auto at = round_at.find(paint.round); at != round_at.end()) round_painted.push_back(ms(paint.made - at->second));
    if (const auto last = last_write(paint.paint); last && *last != Clock::time_point{}) round_left.push_back(ms(*last - paint.made));
  }
  for (std::uint64_t k = 1; k < ledger.sent.size(); ++k) {
    const Clock::time_point sent = ledger.sent[k];
    if (sent < from || sent > to) continue;
    ++records;
    const auto round = std::lower_bound(ledger.rounds.begin(), ledger.rounds.end(), k,
                                        [](const Round& r, std::uint64_t record) { return r.record < record; });
    const Paint* paint = round == ledger.rounds.end() ? nullptr : paint_of_round(round->round);
    const std::optional<Clock::time_point> left = paint ? last_write(paint->paint) : std::nullopt;
    const std::optional<Clock::time_point> read = paint ? last_read(paint->paint) : std::nullopt;
    if (!left || !read) {
      ++unseen;
      continue;
    }
    record_round.push_back(ms(round->at - sent));
    record_left.push_back(ms(*left - sent));
    record_read.push_back(ms(*read - sent));
  }
  for (const int page : own_size)
    for (const PushArrival& arrival : pages.arrivals(page)) {
      if (arrival.at < from || arrival.at > to) continue;
      bytes += double(arrival.bytes);
      ++messages;
      if (page == own_size.front()) {
        boxes += double(arrival.boxes);
        ++messages_first_page;
      }
    }

  const double wall = std::chrono::duration<double>(to - from).count();
  const double pages_own = double(std::max<std::size_t>(own_size.size(), 1));
  return Counters{{"records", records},
                  {"rounds", rounds},
                  {"unseen", unseen},
                  {"cadence_share", rounds / (wall * s.cadence)},
                  {"page_messages_s", messages / pages_own / wall},
                  {"record_round_p50_ms", percentile(record_round, 0.50)},
                  {"record_round_p99_ms", percentile(record_round, 0.99)},
                  {"record_left_p50_ms", percentile(record_left, 0.50)},
                  {"record_left_p99_ms", percentile(record_left, 0.99)},
                  {"record_read_p50_ms", percentile(record_read, 0.50)},
                  {"record_read_p99_ms", percentile(record_read, 0.99)},
                  {"round_painted_p50_ms", percentile(round_painted, 0.50)},
                  {"round_painted_p99_ms", percentile(round_painted, 0.99)},
                  {"round_left_p50_ms", percentile(round_left, 0.50)},
                  {"round_left_p99_ms", percentile(round_left, 0.99)},
                  {"round_made_p50_ms", percentile(round_made, 0.50)},
                  {"round_made_p99_ms", percentile(round_made, 0.99)},
                  {"round_cpu_p50_ms", percentile(round_cpu, 0.50)},
                  {"round_cpu_p99_ms", percentile(round_cpu, 0.99)},
                  {"server_ms_frame", 1000 * server_seconds / std::max(rounds, 1)},
                  {"server_core", server_seconds / wall},
                  {"bytes_frame_page", bytes / pages_own / std::max(rounds, 1)},
                  {"boxes_message", boxes / std::max(messages_first_page, 1.0)}};
}

void report(benchmark::State& state, const Counters& counters) {
  for (const auto& [name, value] : counters) state.counters[name] = value;
}

// The pages gone, before the next case connects its own.
void wait_for_no_pages(Served& s) {
  for (int i = 0; i < 500 && s.server.pushed_pages() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

const std::string kOwnSize = "/api/push?format=png";

void BM_DisplayLatency(benchmark::State& state) {
  Served& s = served();
  for (auto _ : state) {
    std::string why;
    const std::optional<Counters> counters =
        measure(s, std::vector<std::string>(std::size_t(state.range(0)), kOwnSize), false, why);
    if (!counters) return state.SkipWithError(why.c_str());
    report(state, *counters);
  }
  wait_for_no_pages(s);
}

void BM_DisplayLatencyBesideLargePage(benchmark::State& state) {
  Served& s = served();
  std::vector<std::string> targets(15, kOwnSize);
  targets.push_back("/api/push?format=webp&scale=4");
  for (auto _ : state) {
    std::string why;
    const std::optional<Counters> counters = measure(s, targets, false, why);
    if (!counters) return state.SkipWithError(why.c_str());
    report(state, *counters);
  }
  wait_for_no_pages(s);
}

void BM_DisplayLatencyBesideCostlyRequests(benchmark::State& state) {
  Served& s = served();
  const std::vector<std::string> targets(4, kOwnSize);
  for (auto _ : state) {
    std::string why;
    const std::optional<Counters> alone = measure(s, targets, false, why);
    wait_for_no_pages(s);
    const std::optional<Counters> beside = alone ? measure(s, targets, true, why) : std::nullopt;
    if (!beside) return state.SkipWithError(why.c_str());
    report(state, *beside);
    state.counters["message_rate_share"] = beside->at("page_messages_s") / alone->at("page_messages_s");
  }
  wait_for_no_pages(s);
}

BENCHMARK(BM_DisplayLatency)->ArgName("pages")->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DisplayLatencyBesideLargePage)->Name("beside_large")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DisplayLatencyBesideCostlyRequests)->Name("beside_costly")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
