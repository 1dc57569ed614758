// The route table's matching: a path names its route and the values it holds,
// a known path asked with another method is 405 with the methods it takes,
// anything else 404.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/serve/server_routes.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

// Asks the route table directly, without a server, for the status, the route and the values that a
// method and path give. Each row expects either a route with its values or, for 404 and 405, no
// route and the text of the allowed methods. The second test sends a wrong method through
// answer_request, to see that a 405 also reaches the client as an Allow header.
TEST(RouteTable, APathNamesItsRouteOrSaysWhyNot) {
  struct Case {
    const char* method;
    const char* path;
    int status;
    const char* route;    // the route's path when found
    const char* allowed;  // for a 405
    // These defaults are what a match is expected to hold for parts its route does not name, so a
    // row gives only the values its path carries. The expected id of -1 in one row is a real value
    // read from "-1.png", not a default.
    int gauge = -1, id = 0;
    const char* file = "";
  };
  // The gauge number takes digits only and is bounded in length: 12 is read, while -1 and 1234567
  // are 404. A bitmap's id may be negative. "/{file}" takes a single segment, so "/folder/main.js"
  // finds nothing.
  const std::vector<Case> cases = {
      {"GET", "/api/panel", 200, "/api/panel", ""},
      {"HEAD", "/api/panel", 200, "/api/panel", ""},
      {"POST", "/api/variables", 200, "/api/variables", ""},
      {"PUT", "/api/panel", 405, nullptr, "GET, HEAD"},
      {"DELETE", "/api/variables", 405, nullptr, "GET, HEAD, POST"},
      {"GET", "/api/sweep", 405, nullptr, "POST, DELETE"},
      {"POST", "/display", 405, nullptr, "GET, HEAD"},
      {"GET", "/api/gauges/3/records", 200, "/api/gauges/{gauge}/records", "", 3},
      {"GET", "/api/gauges/0/bitmaps/-1.png", 200, "/api/gauges/{gauge}/bitmaps/{id}.png", "", 0, -1},
      {"GET", "/api/gauges/12/bitmaps/8192.png", 200, "/api/gauges/{gauge}/bitmaps/{id}.png", "", 12, 8192},
      {"GET", "/api/gauges/1234567/records", 404, nullptr, ""},
      {"GET", "/api/gauges/-1/records", 404, nullptr, ""},
      {"GET", "/api/gauges/1/bitmaps/x.png", 404, nullptr, ""},
      {"GET", "/api/gauges/1/records/more", 404, nullptr, ""},
      {"GET", "/api/nothing", 404, nullptr, ""},
      {"GET", "/", 200, "/", ""},
      {"GET", "/main.js", 200, "/{file}", "", -1, 0, "main.js"},
      {"GET", "/folder/main.js", 404, nullptr, ""},
      {"GET", "/api/push", 200, "/api/push", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    const RouteMatch match = match_route(c.method, c.path);
    EXPECT_EQ(match.status, c.status);
    // Covers both 404 and 405. The allowed text is compared for each, so a 404 must leave it
    // empty.
    if (c.route == nullptr) {
      EXPECT_EQ(match.route, nullptr);
      EXPECT_EQ(match.allowed, c.allowed);
      continue;
    }
    // Fatal, since the next line reads through the pointer.
    ASSERT_NE(match.route, nullptr);
    EXPECT_EQ(match.route->path, c.route);
    EXPECT_EQ(match.values.gauge, c.gauge);
    EXPECT_EQ(match.values.id, c.id);
    EXPECT_EQ(match.values.file, c.file);
  }
}

TEST_P(WorkbenchApi, AWrongMethodIsAnsweredWithTheMethodsThePathTakes) {
  Workbench* const panels[] = {workbench.get()};
  const ServerReply reply = answer_request({*workbench, panels}, {"PUT", "/api/failures", {}, ""});
  EXPECT_EQ(reply.status, 405);
  // The count is checked first because the lines below index the first header. It also fixes that
  // Allow is the one header this reply adds.
  ASSERT_EQ(reply.headers.size(), 1u);
  EXPECT_EQ(reply.headers[0].first, "Allow");
  EXPECT_EQ(reply.headers[0].second, "GET, HEAD, POST");
}

}  // namespace
