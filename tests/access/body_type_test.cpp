// A body is JSON only when its Content-Type says so.
#include <gtest/gtest.h>

#include "host/access/body_type.h"

namespace {

// Each row gives a method, a Content-Type and whether a body came, and body_type_refusal must
// return nothing exactly for the rows that pass. A POST needs the JSON type even without a body,
// while GET and DELETE without one pass.
TEST(BodyType, ABodyOrAPostNeedsApplicationJsonWithParametersAllowed) {
  struct Case {
    const char* method;
    // No value means the header is absent, which is a different input from a header that is there
    // but empty.
    std::optional<std::string_view> type;
    bool body;
    bool passes;
  };
  // Case, outer spaces and parameters do not count, but the media type must match whole:
  // application/jsonp fails, and so does application/json inside a parameter or a list.
  const Case cases[] = {
      {"POST", "application/json", true, true},
      {"POST", "application/json; charset=utf-8", true, true},
      {"POST", "Application/JSON;charset=UTF-8", true, true},
      {"POST", " application/json ", true, true},
      {"POST", "text/plain", true, false},
      {"POST", "text/plain; x=application/json", true, false},
      {"POST", "application/x-www-form-urlencoded", true, false},
      {"POST", "multipart/form-data; boundary=x", true, false},
      {"POST", "application/jsonp", true, false},
      {"POST", "application/json, text/plain", true, false},
      {"POST", "", true, false},
      {"POST", std::nullopt, true, false},
      {"POST", std::nullopt, false, false},  // an empty form's POST too
      {"PUT", "text/plain", false, false},
      {"DELETE", std::nullopt, false, true},
      {"DELETE", "text/plain", true, false},
      {"GET", std::nullopt, false, true},
      {"GET", "text/plain", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.type.value_or("(none)")));
    EXPECT_EQ(!body_type_refusal(c.method, c.type, c.body).has_value(), c.passes);
  }
}

}  // namespace
