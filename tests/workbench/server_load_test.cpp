// What pages and requests, careless or hostile, can make the server spend:
// the rounds keep the panel's cadence whatever the pages ask, pages keep their
// rate beside a client looping over costly requests, and the server's memory
// stays bounded however pages ask from paints and scales.
#include <fstream>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

using std::chrono::milliseconds;

// The process's resident memory, in KiB.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

// The small panel of native modules, with a minute of flight that moves the
// spoiler and exhaust temperature needles all along.
class Load : public testing::Test {
 protected:
  void SetUp() override {
    WorkbenchOptions options = small_panel(module_forms().front());
    options.flight_path = write_scratch_file("load_flight.csv", "time,325,214\n0,0,0\n30,16000,28000\n60,0,0\n");
    workbench = std::make_unique<Workbench>(options);
    server = std::make_unique<WorkbenchServer>(*workbench, GAUGES_WEB_FOLDER);
    port = server->start("127.0.0.1", 0);
  }
  void TearDown() override {
    if (server) server->stop();
  }

  double flight_time() { return Json::parse(HttpClient(port).request("GET", "/api/flight").body)["time"]; }
  void play(bool playing) {
    ASSERT_EQ(HttpClient(port).request("POST", "/api/flight", Json{{"action", playing ? "play" : "pause"}}.dump()).status,
              200);
  }
  // Until the paint stops changing: the needles have come to rest.
  void wait_until_still() {
    const auto latest = [&] { return Json::parse(HttpClient(port).request("GET", "/api/panel").body)["paint"]; };
    for (Json before = latest();; before = latest()) {
      std::this_thread::sleep_for(milliseconds(300));
      if (latest() == before) return;
    }
  }

  std::unique_ptr<Workbench> workbench;
  std::unique_ptr<WorkbenchServer> server;
  int port = 0;
};

// Pages that read what they are pushed, on a thread of their own, until destroyed.
class ReadingPages {
 public:
  ReadingPages(int port, const std::vector<std::string>& targets) {
    for (const std::string& target : targets) pages_.push_back(std::make_unique<PushClient>(port, target));
    reader_ = std::thread([this] {
      while (!done_)
        for (const auto& page : pages_) page->next(milliseconds(5));
    });
  }
  ~ReadingPages() {
    done_ = true;
    reader_.join();
  }

 private:
  std::vector<std::unique_ptr<PushClient>> pages_;
  std::atomic<bool> done_{false};
  std::thread reader_;
};

TEST_F(Load, TheRoundsKeepThePanelsCadenceWhateverThePagesAsk) {
  // Displays of many pixels asking for WebP, the slowest pictures to make.
  const ReadingPages pages(port, {"/api/push?format=webp&scale=4", "/api/push?format=webp&scale=3.5",
                                  "/api/push?format=webp&scale=3", "/api/push?format=png&scale=2.5"});
  play(true);
  const double start = flight_time();
  std::this_thread::sleep_for(milliseconds(2000));
  // The flight advances a round's time each round: at the cadence, as fast as the clock.
  EXPECT_GT(flight_time() - start, 1.5);
}

TEST_F(Load, AClientLoopingCostlyRequestsSlowsNoPage) {
  play(true);
  std::atomic<bool> done{false};
  std::vector<std::thread> greedy;
  for (int i = 0; i < 2; ++i)
    greedy.emplace_back([&] {
      HttpClient client(port);
      while (!done) client.request("GET", "/api/picture.webp?scale=4");
    });
  PushClient page(port, "/api/push");
  int messages = 0;
  const auto until = std::chrono::steady_clock::now() + milliseconds(3000);
  while (std::chrono::steady_clock::now() < until)
    if (page.next(milliseconds(500))) ++messages;
  EXPECT_EQ(HttpClient(port).request("GET", "/api/panel").status, 200);
  done = true;
  for (std::thread& t : greedy) t.join();
  // 18 rounds a second, every one moving a needle: most reach the page.
  EXPECT_GT(messages, 30);
}

TEST_F(Load, PagesAskingFromAnyPaintKeepTheServersMemoryBounded) {
  if (sanitized()) GTEST_SKIP() << "the sanitizers keep freed memory for themselves";
  wait_until_still();
  const long before = resident_kib();
  // Each from a paint of its own, none the server made: every one is sent the one whole panel.
  for (int i = 0; i < 300; ++i) {
    PushClient page(port, "/api/push?scale=2&since=" + std::to_string(1000 + i));
    ASSERT_TRUE(page.next(milliseconds(5000)));
  }
  EXPECT_LT(resident_kib() - before, 16 * 1024);
}

TEST_F(Load, PicturesAtEveryScaleKeepTheServersMemoryBounded) {
  if (sanitized()) GTEST_SKIP() << "the sanitizers keep freed memory for themselves";
  wait_until_still();
  HttpClient client(port);
  const long before = resident_kib();
  // Every scale a page may ask for, the largest first: at most four are kept, the panel's own among them.
  for (double scale = 4; scale >= 1; scale -= 0.25)
    ASSERT_EQ(client.request("GET", "/api/changes?since=0&scale=" + std::to_string(scale)).status, 200);
  EXPECT_LT(resident_kib() - before, 100 * 1024);
}

}  // namespace
