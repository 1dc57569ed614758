// X-Plane's web API messages against texts written from the API's documented
// messages. The messages received also seed the web-API message's fuzz target
// (scripts/fuzz-seeds reads each R"msg(...)msg" of this file).
#include "host/feed/xplane_web_messages.h"

#include "host/json/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name goes into the target as it stands: its slashes and the filter's brackets are not
// escaped.
TEST(XPlaneWebMessages, LookupsNameTheirDatarefOrCommandInTheFilter) {
  EXPECT_EQ(xplane_lookup_target(XPlaneLookupKind::Dataref, "sim/cockpit2/controls/speedbrake_ratio"),
            "/api/v2/datarefs?filter[name]=sim/cockpit2/controls/speedbrake_ratio");
  EXPECT_EQ(xplane_lookup_target(XPlaneLookupKind::Command, "sim/autopilot/altitude_up"),
            "/api/v2/commands?filter[name]=sim/autopilot/altitude_up");
}

// In the listing with sim/ab first, a longer name with the same beginning must not match: the id
// has to be 2, not 1. A missing value_type gives an empty text and a missing is_writable gives
// false, so neither stops a lookup.
TEST(XPlaneWebMessages, ALookupsAnswerGivesTheIdOfExactlyTheNameAsked) {
  const struct {
    const char* what;
    std::string body;
    bool found;
    // Ids use all 64 bits: 18446744073709551615 is 2^64 - 1, which a reader going through double
    // would round.
    std::uint64_t id;
    // Holds the value type where the case is found, and the problem's text where it is not.
    const char* type_or_problem;
    bool writable;
  } cases[] = {
      {"a dataref",
       R"({"data":[{"id":1977134256,"name":"sim/a","value_type":"float_array","is_writable":true}]})", true,
       1977134256, "float_array", true},
      {"a command", R"({"data":[{"id":7,"name":"sim/a","description":"Up"}]})", true, 7, "", false},
      {"among others", R"({"data":[{"id":1,"name":"sim/ab"},{"id":2,"name":"sim/a","is_writable":false}]})", true, 2,
       "", false},
      {"an id past 32 bits", R"({"data":[{"id":18446744073709551615,"name":"sim/a"}]})", true,
       18446744073709551615u, "", false},
      {"not listed", R"({"data":[{"id":1,"name":"sim/ab"}]})", false, 0, "the answer does not list it", false},
      {"no id", R"({"data":[{"name":"sim/a"}]})", false, 0, "the answer gives it no id", false},
      {"a negative id", R"({"data":[{"id":-3,"name":"sim/a"}]})", false, 0, "the answer gives it no id", false},
      {"a fractional id", R"({"data":[{"id":1.5,"name":"sim/a"}]})", false, 0, "the answer gives it no id", false},
      {"no list", R"({"data":{"id":1}})", false, 0, "the answer holds no \"data\" list", false},
      {"no JSON", "<html>", false, 0, "the answer is no JSON", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    const std::optional<XPlaneLookup> found = read_xplane_lookup(c.body, "sim/a", problem);
    // Fatal, since type_or_problem means different things for found and refused: after a mismatch
    // the checks below would compare against the wrong one.
    ASSERT_EQ(found.has_value(), c.found) << problem;
    if (found) {
      EXPECT_EQ(found->id, c.id);
      EXPECT_EQ(found->value_type, c.type_or_problem);
      EXPECT_EQ(found->writable, c.writable);
    } else {
      EXPECT_EQ(problem, c.type_or_problem);
    }
  }
}

// An absent index leaves the "index" key out of the request altogether; it is not sent as null or
// 0.
TEST(XPlaneWebMessages, RequestsCarryTheirReqIdTypeAndParams) {
  const struct {
    std::string sent;
    const char* expected;
  } cases[] = {
      {xplane_subscribe_message(1, 1977134256, 1),
       R"({"req_id":1,"type":"dataref_subscribe_values","params":{"datarefs":[{"id":1977134256,"index":1}]}})"},
      {xplane_subscribe_message(2, 5, std::nullopt),
       R"({"req_id":2,"type":"dataref_subscribe_values","params":{"datarefs":[{"id":5}]}})"},
      {xplane_set_message(3, 5, std::nullopt, 0.25),
       R"({"req_id":3,"type":"dataref_set_values","params":{"datarefs":[{"id":5,"value":0.25}]}})"},
      {xplane_set_message(4, 5, 2, -1),
       R"({"req_id":4,"type":"dataref_set_values","params":{"datarefs":[{"id":5,"value":-1.0,"index":2}]}})"},
      {xplane_command_message(5, 9),
       R"({"req_id":5,"type":"command_set_is_active","params":{"commands":[{"id":9,"is_active":true,"duration":0}]}})"},
  };
  // Both sides are parsed before they are compared, so the spacing of the message is free.
  for (const auto& c : cases) EXPECT_EQ(Json::parse(c.sent), Json::parse(c.expected)) << c.sent;
}

TEST(XPlaneWebMessages, ResultsAndUpdatesAreReadAndTheRestRefusedByReason) {
  using Problem = XPlaneMessageProblem;
  // Rows 1 and 2 are read again by position after the loop, so a row put in before them breaks the
  // checks there.
  const struct {
    const char* text;
    // NotJson is for texts that do not parse, 1e999 among them as no finite double holds it.
    // NotANumber is for a value, or an element of an array, that is no number. NotRead covers a
    // type not handled, a missing or mistyped field, and an id key such as x12 or -1.
    Problem problem;
  } cases[] = {
      {R"msg({"type":"result","req_id":3,"success":true})msg", Problem::None},
      {R"msg({"type":"result","req_id":4,"success":false,"error_code":"invalid_id","error_message":"no such dataref"})msg",
       Problem::None},
      {R"msg({"type":"dataref_update_values","data":{"1977134256":0.5,"12":[1,2.5,-3]}})msg", Problem::None},
      {R"msg({"type":"dataref_update_values","data":{}})msg", Problem::None},
      {R"msg({"type":"dataref_update_values","data":{"12":"abc"}})msg", Problem::NotANumber},
      {R"msg({"type":"dataref_update_values","data":{"12":[1,null]}})msg", Problem::NotANumber},
      {R"msg({"type":"dataref_update_values","data":{"12":true}})msg", Problem::NotANumber},
      {R"msg({"type":"dataref_update_values","data":{"x12":1}})msg", Problem::NotRead},
      {R"msg({"type":"dataref_update_values","data":{"-1":1}})msg", Problem::NotRead},
      {R"msg({"type":"dataref_update_values","data":[1]})msg", Problem::NotRead},
      {R"msg({"type":"dataref_update_values"})msg", Problem::NotRead},
      {R"msg({"type":"result","success":true})msg", Problem::NotRead},
      {R"msg({"type":"result","req_id":"3","success":true})msg", Problem::NotRead},
      {R"msg({"type":"result","req_id":3,"success":"yes"})msg", Problem::NotRead},
      {R"msg({"type":"command_update_is_active","data":{}})msg", Problem::NotRead},
      {R"msg({"req_id":3})msg", Problem::NotRead},
      {R"msg([1,2])msg", Problem::NotRead},
      {R"msg({"type":"result","req_id":3,)msg", Problem::NotJson},
      {R"msg(dataref_update_values)msg", Problem::NotJson},
      {R"msg({"type":"dataref_update_values","data":{"12":1e999}})msg", Problem::NotJson},
  };
  for (const auto& c : cases) {
    XPlaneMessage message;
    // The second read, for the problem's text, runs just when the comparison fails: GoogleTest
    // evaluates what is streamed into an assertion only then.
    EXPECT_EQ(read_xplane_message(c.text, message), c.problem)
        << c.text << ": " << xplane_message_problem_text(read_xplane_message(c.text, message));
  }

  XPlaneMessage message;
  ASSERT_EQ(read_xplane_message(cases[1].text, message), Problem::None);
  EXPECT_EQ(message.kind, XPlaneMessage::Kind::Result);
  EXPECT_EQ(message.req_id, 4u);
  EXPECT_FALSE(message.success);
  EXPECT_EQ(message.error, "invalid_id: no such dataref");
  // The same message object is read into again, so the update has to replace the kind the result
  // left in it.
  ASSERT_EQ(read_xplane_message(cases[2].text, message), Problem::None);
  EXPECT_EQ(message.kind, XPlaneMessage::Kind::Update);
  ASSERT_EQ(message.data.size(), 2u);
  // The order of the entries is left open: whichever has id 12 is taken as the array, and the
  // other must then be 1977134256.
  const auto& scalar = message.data[0].id == 12 ? message.data[1] : message.data[0];
  const auto& array = message.data[0].id == 12 ? message.data[0] : message.data[1];
  EXPECT_EQ(scalar.id, 1977134256u);
  EXPECT_FALSE(scalar.array);
  EXPECT_EQ(scalar.values, std::vector<double>{0.5});
  EXPECT_TRUE(array.array);
  EXPECT_EQ(array.values, (std::vector<double>{1, 2.5, -3}));
}

TEST(XPlaneWebMessages, AMessageIsBoundedInBytesAndInValues) {
  XPlaneMessage message;
  // Blanks alone are no JSON, so TooLong here shows that the length is judged before the text is
  // parsed.
  EXPECT_EQ(read_xplane_message(std::string(kXPlaneWebMaxMessage + 1, ' '), message), XPlaneMessageProblem::TooLong);
  std::string many = R"({"type":"dataref_update_values","data":{"1":[)";
  // The loop includes the bound itself, so it writes one value too many: a bound of 2 would give
  // 0,0,0.
  for (std::size_t i = 0; i <= kXPlaneWebMaxValues; ++i) many += i == 0 ? "0" : ",0";
  EXPECT_EQ(read_xplane_message(many + "]}}", message), XPlaneMessageProblem::TooLong);
  std::string spread = R"({"type":"dataref_update_values","data":{)";
  // Here each value has an id of its own, the ids running from 0 to the bound: values are counted
  // over the whole message, not per dataref.
  for (std::size_t i = 0; i <= kXPlaneWebMaxValues; ++i) spread += (i == 0 ? "\"" : ",\"") + std::to_string(i) + "\":0";
  EXPECT_EQ(read_xplane_message(spread + "}}", message), XPlaneMessageProblem::TooLong);
  // A refused message leaves no values behind, not even those that came before the bound was
  // passed.
  EXPECT_TRUE(message.data.empty());
}

}  // namespace
