#pragma once
// A workbench served on an ephemeral loopback port over a small panel of one
// form of module: the spoiler indicator, the altitude selector and the first
// exhaust temperature gauge, with the form's folder to add modules from and a
// short recorded flight.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "host/json/number_json.h"
#include "host/serve/workbench_server.h"
#include "host/workbench/workbench.h"
#include "tests/support/eventually.h"
#include "tests/support/http_client.h"
#include "tests/support/module_forms.h"

struct Reply {
  int status = 0;
  Json body;          // the JSON body, null when it is none
  std::string bytes;  // the body as sent
};

// The small panel of one form's modules, with its folder and flight, written to scratch files.
WorkbenchOptions small_panel(const TestedModuleForm& form);

// The first item of a JSON list whose `key` is `value`; null when none is.
const Json* find_by(const Json& list, const char* key, const Json& value);

// Whether a page's push follows a panel that moves on: `paints` times over,
// the panel moves past the paint the page holds, and the page is sent the
// paint the server held when asked, or a later one, each within 5 seconds.
testing::AssertionResult follows_the_panel(int port, PushClient& page, int paints);

class WorkbenchApi : public testing::TestWithParam<TestedModuleForm> {
 protected:
  void SetUp() override;
  void TearDown() override;

  Reply get(const std::string& path);
  Reply post(const std::string& path, const std::string& body);
  Reply post(const std::string& path, const Json& body) { return post(path, body.dump()); }
  Reply del(const std::string& path);

  double variable(std::uint32_t id);
  // How long a test asks again for what the server's rounds bring about.
  static constexpr std::chrono::seconds kRoundsWait{10};
  // The panel point over a point of gauge `index`, in its own pixels.
  std::pair<int, int> on_gauge(int index, int x, int y);

  std::unique_ptr<Workbench> workbench;
  std::unique_ptr<WorkbenchServer> server;
  std::unique_ptr<HttpClient> client;
  int port = 0;
  Json panel;
};

// The small panel of native modules, served with deadlines of a second, so a
// test of the server's limits meets them soon; or with the limits a test gives.
class ServedPanel : public testing::Test {
 protected:
  static constexpr HttpLimits kShortLimits{.head_time = std::chrono::milliseconds(1000),
                                           .body_time = std::chrono::milliseconds(1000),
                                           .write_time = std::chrono::milliseconds(1000)};
  explicit ServedPanel(const HttpLimits& served_with = kShortLimits) : limits(served_with) {}
  void SetUp() override;
  void TearDown() override;
  // A well-behaved client's request for the panel, answered while a misuse goes on.
  int panel_status();

  const HttpLimits limits;
  std::unique_ptr<Workbench> workbench;
  std::unique_ptr<WorkbenchServer> server;
  int port = 0;
};

inline constexpr int kSpoilers = 0;
inline constexpr int kAltitudeSelector = 1;
inline constexpr int kExhaustTemperature = 2;
