// The server says of its connections as much as the level chosen: nothing,
// the errors, or also every request.
#include <gtest/gtest.h>

#include <sstream>

#include "host/serve/server_log.h"

namespace {

// Writes log lines into a string stream and looks for them there, so no socket or standard error
// is involved. The first test turns each level's name into a level, then logs one error and one
// request to see which of them appears. The second logs requests at the fullest level and checks
// how a key in the target is written.
TEST(ServerLog, SaysAsMuchAsTheLevelChosen) {
  const boost::asio::ip::tcp::endpoint client(boost::asio::ip::make_address("127.0.0.2"), 40000);
  struct Case {
    const char* level;
    bool errors, requests;
  };
  for (const Case& c : {Case{"quiet", false, false}, Case{"errors", true, false}, Case{"requests", true, true}}) {
    SCOPED_TRACE(c.level);
    // Must hold before the level is dereferenced for the log below.
    ASSERT_TRUE(server_log_level(c.level));
    std::ostringstream out;
    ServerLog log(*server_log_level(c.level), out);
    log.error(client, "closed: past its deadline to send a request");
    log.request(client, "GET", "/api/panel", 200);
    const std::string said = out.str();
    // Comparing "found" with the flag tests both directions: a line must be there when the level
    // asks for it and absent when it does not.
    EXPECT_EQ(said.find("127.0.0.2:40000: closed: past its deadline") != std::string::npos, c.errors) << said;
    EXPECT_EQ(said.find("127.0.0.2:40000: GET /api/panel: 200") != std::string::npos, c.requests) << said;
  }
  // An unknown name gives no level instead of falling back to one of the three.
  EXPECT_FALSE(server_log_level("loud"));
}

// A link's key, in whichever query key decodes to "key", is never written to standard error.
TEST(ServerLog, SaysNoKeyOfARequest) {
  const boost::asio::ip::tcp::endpoint client(boost::asio::ip::make_address("127.0.0.2"), 40000);
  struct Case {
    const char *target, *said;
  };
  // "%6Bey" decodes to "key", so its value is hidden while the name stays as it was sent. "keys"
  // and "monkey" contain the word without being it, and keep their values.
  for (const Case& c : {Case{"/display?key=SECRET", "GET /display?key=(hidden): 200"},
                        Case{"/api/push?since=3&key=SECRET&state=1", "GET /api/push?since=3&key=(hidden)&state=1: 200"},
                        Case{"/?%6Bey=SECRET&key=SECRET", "GET /?%6Bey=(hidden)&key=(hidden): 200"},
                        Case{"/?keys=1&monkey=2", "GET /?keys=1&monkey=2: 200"}}) {
    SCOPED_TRACE(c.target);
    std::ostringstream out;
    ServerLog log(ServerLogLevel::Requests, out);
    log.request(client, "GET", c.target, 200);
    EXPECT_EQ(out.str().find("SECRET"), std::string::npos) << out.str();
    // Needed beside the check above, which an empty log would also pass.
    EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
  }
}

}  // namespace
