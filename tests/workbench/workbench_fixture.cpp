/*
 * Builds the small panel, serves it over HTTP and gives the tests short ways to query it. SetUp
 * writes the panel and flight files, starts the workbench's rounds, then puts a server in front of
 * it and connects to the port the server reports. Requests pass through one client and come back
 * as a Reply, while the simulation keeps moving in its rounds, so tests poll for what a round
 * brings about. The server works on the workbench by reference and is stopped before either is
 * destroyed.
 */
#include "tests/workbench/workbench_fixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/panel/panel_files.h"
#include "tests/support/scratch_folder.h"

namespace {

// `body` is parsed when the content type is exactly application/json and otherwise stays null;
// `bytes` holds the raw answer in both cases. Parsing throws if such a body is not valid JSON.
Reply reply_of(const HttpReply& answer) {
  Reply reply{answer.status, nullptr, answer.body};
  if (answer.content_type == "application/json") reply.body = Json::parse(answer.body);
  return reply;
}

}  // namespace

// The form's name is part of the panel file's name, so the forms do not overwrite each other's
// panels. The flight file is the same for all of them.
WorkbenchOptions small_panel(const TestedModuleForm& form) {
  const std::string panel_path = write_panel_file(
      "workbench_" + form.name + ".json",
      panel_json(400, 300,
                 gauge_entry(form.path("vq4.spoilers"), "vq4.spoilers", 10, 10) + ", " +
                     gauge_entry(form.path("PEX3.AltSelector"), "MOLT4 AltSelector by RIGO", 120, 10) + ", " +
                     gauge_entry(form.path("OWK_QL6.egt.3"), "OWK_QL6.egt.3", 10, 110, 140, 140),
                 {.name = "bench"}));
  // A short flight: the spoilers out over two seconds, system 2 failed after the first.
  const std::string flight_path =
      write_scratch_file("workbench_flight.csv", "time,325:spoiler_left,fail:2\n0,0,0\n1,8000,1\n2,16000,1\n");
  return WorkbenchOptions{panel_path, form.directory, flight_path};
}

// The result points into `list` and is valid only while that list lives. Each item up to the match
// must have `key`, because reading a missing key of a const object is undefined.
const Json* find_by(const Json& list, const char* key, const Json& value) {
  for (const Json& item : list)
    if (item[key] == value) return &item;
  return nullptr;
}

testing::AssertionResult follows_the_panel(int port, PushClient& page, int paints) {
  using Clock = std::chrono::steady_clock;
  // Asked over a client of its own each time, apart from the page's push connection.
  const auto latest_paint = [port] {
    return Json::parse(HttpClient(port).request("GET", "/api/panel").body)["paint"].get<std::uint64_t>();
  };
  std::uint64_t held = 0;
  for (int i = 0; i < paints; ++i) {
    // One deadline covers both the panel's next paint and its arrival at the page.
    const auto until = Clock::now() + std::chrono::seconds(5);
    std::uint64_t latest = latest_paint();
    for (; latest <= held; latest = latest_paint()) {
      if (Clock::now() > until) return testing::AssertionFailure() << "the panel stayed at paint " << held;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Pushes may lag behind: holding 4 with 7 as the latest, the page can read 5, 6 and 7, or a
    // single 9, before it has caught up.
    while (held < latest) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      // Once the deadline has passed the time left is zero or negative, so the wait is kept at 1
      // ms or more.
      const std::optional<std::string> message = page.next(std::max(left, std::chrono::milliseconds(1)));
      if (!message)
        return testing::AssertionFailure() << "paint " << latest << " did not reach the page within 5 s; it holds "
                                           << held << " (" << i << " paints followed)";
      held = std::max(held, Json::parse(*message)["paint"].get<std::uint64_t>());
    }
  }
  return testing::AssertionSuccess();
}

// The order matters: the server needs the workbench, the client needs the port, and the panel is
// read through the client. Port 0 lets the system choose a free one.
void WorkbenchApi::SetUp() {
  workbench = std::make_unique<Workbench>(small_panel(GetParam()));
  workbench->start_rounds();
  server = std::make_unique<WorkbenchServer>(*workbench, ServerOptions{GAUGES_WEB_FOLDER});
  port = server->start("127.0.0.1", 0);
  client = std::make_unique<HttpClient>(port);
  panel = get("/api/panel").body;
}

void WorkbenchApi::TearDown() {
  client.reset();
  // The server is null if SetUp failed before making it.
  if (server) server->stop();
}

Reply WorkbenchApi::get(const std::string& path) { return reply_of(client->request("GET", path)); }

Reply WorkbenchApi::post(const std::string& path, const std::string& body) {
  return reply_of(client->request("POST", path, body));
}

Reply WorkbenchApi::del(const std::string& path) { return reply_of(client->request("DELETE", path)); }

double WorkbenchApi::variable(std::uint32_t id) {
  const Reply reply = get("/api/variables");
  // number_from_json also takes the text "nan". An unknown id fails the test without ending it, as
  // a function that returns a value cannot use ASSERT.
  if (const Json* v = find_by(reply.body["variables"], "id", id)) return number_from_json((*v)["value"]);
  ADD_FAILURE() << "no variable " << id;
  return 0;
}

// Aims at the middle of the gauge's own pixel, in whole numbers. For x 66 on a gauge 100 wide,
// drawn 140 wide at left 10: 133 x 140 / 200 = 93, so 103.
std::pair<int, int> WorkbenchApi::on_gauge(int index, int x, int y) {
  const Json& gauge = panel["gauges"][std::size_t(index)];
  const int left = gauge["box"][0], top = gauge["box"][1], width = gauge["box"][2], height = gauge["box"][3];
  const int own_width = gauge["own_size"][0], own_height = gauge["own_size"][1];
  return {left + (2 * x + 1) * width / (2 * own_width), top + (2 * y + 1) * height / (2 * own_height)};
}

void ServedPanel::SetUp() {
  workbench = std::make_unique<Workbench>(small_panel(module_forms().front()));
  workbench->start_rounds();
  server = std::make_unique<WorkbenchServer>(*workbench, ServerOptions{GAUGES_WEB_FOLDER, limits});
  port = server->start("127.0.0.1", 0);
}

void ServedPanel::TearDown() {
  if (server) server->stop();
}

int ServedPanel::panel_status() {
  return HttpClient(port, std::chrono::milliseconds(2000)).request("GET", "/api/panel").status;
}

// Instantiated once here for the tests of this fixture; doing it again in a test file would run
// them twice.
INSTANTIATE_TEST_SUITE_P(Forms, WorkbenchApi, testing::ValuesIn(module_forms()), form_test_name);
