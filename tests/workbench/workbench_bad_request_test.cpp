// Requests the workbench refuses: each gets a 4xx status and a JSON message,
// and the server goes on.
#include "host/serve/server_routes.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

// A request answered by the server's routes, without the server.
ServerReply answer(Workbench& workbench, const ServerRequest& request) {
  // The workbench is passed twice, as the one addressed and as the sole entry in the list of
  // panels. The array is local and needs to last just until the reply is returned.
  Workbench* const panels[] = {&workbench};
  return answer_request({workbench, panels}, request);
}

// `path` and `body` own their text because some cases build it at run time; the other texts are
// literals.
struct BadRequest {
  const char* method;
  std::string path;
  std::string body;
  int status;
  const char* message;  // a part of the message
};

TEST_P(WorkbenchApi, BadRequestsGetAClientErrorWithAMessage) {
  // Malformed values get 400, while well-formed requests for something that does not exist get
  // 404. 99999999999 does not fit a 32-bit integer and must be refused, not cut down. The last
  // body is one byte over the limit and all spaces: 413 instead of 400 shows that its size is
  // judged before its JSON.
  const std::vector<BadRequest> cases = {
      {"POST", "/api/variables", "{not json", 400, "must be a JSON object"},
      {"POST", "/api/variables", "[1, 2]", 400, "must be a JSON object"},
      {"POST", "/api/variables", R"({"value": 1})", 400, "\"id\" is missing"},
      {"POST", "/api/variables", R"({"id": -1, "value": 1})", 400, "\"id\" must be an integer"},
      {"POST", "/api/variables", R"({"id": 109, "value": "many"})", 400, "\"value\""},
      {"POST", "/api/mouse", R"({"action": "wiggle", "x": 1, "y": 1})", 400, "\"action\" must be"},
      {"POST", "/api/mouse", R"({"action": "press", "x": 1.5, "y": 1})", 400, "\"x\" must be an integer"},
      {"POST", "/api/mouse", R"({"action": "press", "x": 1, "y": 99999999999})", 400, "\"y\" must be an integer"},
      {"POST", "/api/failures", R"({"system": 2, "failed": "yes"})", 400, "\"failed\" must be true or false"},
      {"POST", "/api/flight", R"({"action": "rewind"})", 400, "\"action\" must be"},
      {"POST", "/api/flight", R"({"action": "seek"})", 400, "\"time\" is missing"},
      {"POST", "/api/modules", R"({"name": 3})", 400, "\"name\" must be a text"},
      {"GET", "/api/events?since=-1", "", 400, "\"since\" must be an integer"},
      {"GET", "/api/events?gauge=9", "", 404, "no gauge 9"},
      {"GET", "/api/changes?since=abc", "", 400, "\"since\" must be an integer"},
      {"GET", "/api/changes?format=gif", "", 400, "png or webp"},
      {"GET", "/api/hover?x=1", "", 400, "\"x\" and \"y\""},
      {"GET", "/api/hover?x=" + std::string(100, '1') + "&y=1", "", 400, "longer than 64"},
      {"GET", "/api/nothing", "", 404, "no such resource"},
      {"GET", "/api/gauges/1/bitmaps/x.png", "", 404, "no such resource"},
      {"POST", "/api/variables", std::string(kRequestBodyLimit + 1, ' '), 413, "larger than"},
  };
  for (const BadRequest& c : cases) {
    // The body is cut to 60 characters so that the oversized one does not flood the failure
    // output.
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body.substr(0, 60));
    // Any method but GET is sent as a POST, so a case with another method would need a branch
    // here. The body is a string, which picks the overload that sends it unchanged, broken JSON
    // included.
    const Reply reply = std::string(c.method) == "GET" ? get(c.path) : post(c.path, c.body);
    EXPECT_EQ(reply.status, c.status);
    // A reply of another content type leaves `body` null, so this has to hold before "error" is
    // read from it.
    ASSERT_TRUE(reply.body.is_object()) << reply.bytes;
    EXPECT_NE(reply.body["error"].get<std::string>().find(c.message), std::string::npos) << reply.body["error"];
  }
  EXPECT_EQ(get("/api/panel").status, 200) << "the server goes on";
}

// The same reading without a socket: what the HTTP library would otherwise settle
// (a body too large, a method no route takes) is settled here too.
TEST_P(WorkbenchApi, RequestsAreReadTheSameWithoutTheServer) {
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    int status;
    const char* content_type;
  };
  // HEAD gets the status and type of a GET. A known path with a method it does not take is 405,
  // not 404, and an index or bitmap id that matches nothing is 404.
  const std::vector<Case> cases = {
      {"GET", "/api/panel", "", 200, "application/json"},
      {"HEAD", "/api/panel", "", 200, "application/json"},
      {"GET", "/api/gauges/0/bitmaps/-1.png", "", 404, "application/json"},
      {"GET", "/api/gauges/1234567/records", "", 404, "application/json"},
      {"GET", "/api/picture.png", "", 200, "image/png"},
      {"PUT", "/api/panel", "", 405, "application/json"},
      {"DELETE", "/api/panel", "", 405, "application/json"},
      {"POST", "/api/variables", std::string(kRequestBodyLimit + 1, ' '), 413, "application/json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    // The empty third member is the query: without the server it is passed already split from the
    // path, so these paths carry none.
    const ServerReply reply = answer(*workbench, {c.method, c.path, {}, c.body});
    EXPECT_EQ(reply.status, c.status) << reply.body.substr(0, 200);
    EXPECT_EQ(reply.content_type, c.content_type);
  }
  const ServerReply records = answer(*workbench, {"GET", "/api/gauges/0/records", {}, ""});
  EXPECT_EQ(records.status, 200);
  // Query values arrive as text, so "1" still has to be read as an integer by the route.
  EXPECT_EQ(answer(*workbench, {"GET", "/api/hover", {{"x", "1"}, {"y", "1"}}, ""}).status, 200);
}

}  // namespace
