// What pages and requests, careless or hostile, can make the server spend:
// the rounds keep the panel's cadence whatever the pages ask, pages follow the
// panel beside a client looping over costly requests, and the server's memory
// stays bounded however pages ask from paints and scales.
#include <atomic>
#include <filesystem>
#include <fstream>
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

// Every gauge of the build's own form, laid out as on the default panel.
std::string every_gauge_panel() {
  const TestedModuleForm& form = module_forms().front();
  const PanelLayout layout = read_panel_file(DEFAULT_PANEL_FILE);
  Json gauges = Json::array();
  for (const PanelGaugeLayout& g : layout.gauges) {
    Json gauge{{"module", form.path(std::filesystem::path(g.module).stem().string())},
               {"gauge", g.gauge},
               {"position", {g.x, g.y}}};
    if (g.width > 0) gauge["size"] = {g.width, g.height};
    gauges.push_back(gauge);
  }
  return write_scratch_file("every_gauge.json", json_text(Json{{"name", "every gauge"},
                                                                 {"size", {layout.width, layout.height}},
                                                                 {"background", "#202428"},
                                                                 {"gauges", gauges}}));
}

// A minute of flight that changes every gauge each round: each variable swings
// from one end of its range to the other twice a second, the selected
// altitude's readout runs on.
std::string restless_flight() {
  struct Swing {
    int id;
    double low, high;
  };
  const Swing swings[] = {{78, -30, 30},   {80, -60, 60},      {74, 0, 2000},      {214, 0, 28000},
                          {249, 0, 28000}, {183, 0, 16000},    {138, 0, 20000},    {208, 0, 12600},
                          {325, 0, 16000}, {327, 0, 16000}};
  std::string flight = "time,109";
  for (const Swing& swing : swings) flight += "," + std::to_string(swing.id);
  flight += "\n";
  for (int step = 0; step <= 120; ++step) {
    flight += std::to_string(step * 0.5) + "," + std::to_string(step * 1000);
    for (const Swing& swing : swings) flight += "," + std::to_string(step % 2 == 1 ? swing.high : swing.low);
    flight += "\n";
  }
  return flight;
}

// A panel served with the restless flight: the small panel, or every gauge.
class Load : public testing::Test {
 protected:
  void serve(const std::string& panel_path) {
    WorkbenchOptions options = small_panel(module_forms().front());
    options.panel_path = panel_path;
    options.flight_path = write_scratch_file("load_flight.csv", restless_flight());
    workbench = std::make_unique<Workbench>(options);
    workbench->start_rounds();
    server = std::make_unique<WorkbenchServer>(*workbench, ServerOptions{GAUGES_WEB_FOLDER});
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

// Pages that read what they are pushed, each on a thread of its own, until destroyed.
class ReadingPages {
 public:
  ReadingPages(int port, const std::vector<std::string>& targets) {
    for (const std::string& target : targets)
      readers_.emplace_back([this, port, target] {
        PushClient page(port, target);
        while (!done_ && page.next(milliseconds(10000))) {
        }
      });
  }
  ~ReadingPages() {
    done_ = true;
    for (std::thread& reader : readers_) reader.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::vector<std::thread> readers_;
};

TEST_F(Load, TheRoundsKeepThePanelsCadenceWhateverThePagesAsk) {
  serve(every_gauge_panel());
  // Displays of many pixels asking for WebP, the slowest pictures to make.
  const ReadingPages pages(port, {"/api/push?format=webp&scale=4", "/api/push?format=webp&scale=3.5",
                                  "/api/push?format=webp&scale=3", "/api/push?format=png&scale=2.5"});
  play(true);
  const double start = flight_time();
  std::this_thread::sleep_for(milliseconds(2000));
  // The flight advances a round's time each round: at the cadence, as fast as the clock.
  EXPECT_GT(flight_time() - start, 1.5);
}

TEST_F(Load, AClientLoopingCostlyRequestsLeavesPagesFollowingThePanel) {
  serve(small_panel(module_forms().front()).panel_path);
  play(true);
  std::atomic<bool> done{false};
  std::vector<std::thread> greedy;
  for (int i = 0; i < 2; ++i)
    greedy.emplace_back([&] {
      HttpClient client(port);
      while (!done) client.request("GET", "/api/picture.webp?scale=4");
    });
  PushClient page(port, "/api/push");
  // Every round moves a needle: while the greedy clients loop, the page follows.
  EXPECT_TRUE(follows_the_panel(port, page, 30));
  EXPECT_EQ(HttpClient(port).request("GET", "/api/panel").status, 200);
  done = true;
  for (std::thread& t : greedy) t.join();
}

TEST_F(Load, PagesAskingFromAnyPaintKeepTheServersMemoryBounded) {
  if (sanitized()) GTEST_SKIP() << "the sanitizers keep freed memory for themselves";
  serve(small_panel(module_forms().front()).panel_path);
  wait_until_still();
  const long before = resident_kib();
  // Each from a paint of its own, none the server made: every one is sent the one whole panel.
  for (int i = 0; i < 600; ++i) {
    PushClient page(port, "/api/push?scale=4&since=" + std::to_string(1000 + i));
    ASSERT_TRUE(page.next(milliseconds(5000)));
  }
  // The scale's own paints, and no message per page: 23 MB here, where one
  // message kept for each paint asked from held 410 MB.
  EXPECT_LT(resident_kib() - before, 64 * 1024);
}

TEST_F(Load, PicturesAtEveryScaleKeepTheServersMemoryBounded) {
  if (sanitized()) GTEST_SKIP() << "the sanitizers keep freed memory for themselves";
  serve(every_gauge_panel());
  wait_until_still();
  HttpClient client(port);
  const long before = resident_kib();
  // Every scale a page may ask for, the largest first: at most four are kept, the panel's own among them.
  for (double scale = 4; scale >= 1; scale -= 0.25)
    ASSERT_EQ(client.request("GET", "/api/changes?since=0&scale=" + std::to_string(scale)).status, 200);
  // Four scales' paints, the panel's own and the three largest: 224 MB here,
  // where all thirteen held 410 MB.
  EXPECT_LT(resident_kib() - before, 300 * 1024);
}

}  // namespace
