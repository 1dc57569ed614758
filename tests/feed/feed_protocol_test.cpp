// How a simulator's generic protocol file is read for the fields it carries,
// and refused.
#include "host/feed/feed_protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/run/simulation_catalogue.h"
#include "tests/support/expect_error.h"

namespace {

// Keeps the order of the side's fields. The tests compare whole vectors, so a chunk moved, added
// or dropped in the file fails them just as a renamed one does.
std::vector<std::string> names_of(const FeedProtocolSide& side) {
  std::vector<std::string> names;
  for (const FeedField& field : side.fields) names.push_back(field.name);
  return names;
}

TEST(FeedProtocol, TheFlightGearFileCarriesEveryGaugesVariableAndTakesTheKeyEventsVariables) {
  const FeedProtocol protocol = read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL);
  EXPECT_EQ(protocol.output.var_separator, ",");
  EXPECT_EQ(protocol.output.line_separator, "\n");
  EXPECT_EQ(names_of(protocol.output),
            (std::vector<std::string>{"pitch", "bank", "altitude", "selected_altitude", "exhaust_temperature_1",
                                      "exhaust_temperature_2", "oil_pressure", "left_fuel_flow", "fuel_flow",
                                      "left_spoiler", "right_spoiler"}));
  // The id read for each field must be the one the catalogue gives its name, so the file and the
  // catalogue cannot drift apart.
  for (const FeedField& field : protocol.output.fields)
    EXPECT_EQ(field.variable, find_catalogue_variable(field.name)->id) << field.name;
  EXPECT_EQ(names_of(protocol.input), (std::vector<std::string>{"left_spoiler", "selected_altitude"}));
}

// Wraps the sides in the least XML the parser takes as a protocol file. The input side may be left
// out; the output side may not, as the refusals below show.
std::string protocol_file(const std::string& output, const std::string& input = "") {
  return "<?xml version=\"1.0\"?>\n<PropertyList><generic>" + output + input + "</generic></PropertyList>\n";
}

// What is passed as extra replaces the default node instead of adding to it, so a caller that
// needs a node as well must write it out again.
std::string chunk(const std::string& name, const std::string& extra = "<node>/a</node>") {
  return "<chunk><name>" + name + "</name>" + extra + "</chunk>";
}

TEST(FeedProtocol, SeparatorsAreKeywordsOrTextWithEscapes) {
  struct Case {
    const char* written;
    const char* read;
  };
  // The doubled backslashes are C++ escapes: the file holds the four characters \r\n, which must
  // be read as two, a carriage return and a newline.
  const Case cases[] = {{"newline", "\n"}, {"tab", "\t"}, {"carriagereturn", "\r"}, {"\\r\\n", "\r\n"},
                        {";", ";"},        {"\\t", "\t"}, {"", ""}};
  for (const Case& c : cases) {
    // The rest of the file is valid and the same for each row, so only the line separator can
    // change the result.
    const FeedProtocol protocol = parse_feed_protocol(
        protocol_file("<output><var_separator>,</var_separator><line_separator>" + std::string(c.written) +
                      "</line_separator>" + chunk("bank") + "</output>"),
        "p.xml");
    EXPECT_EQ(protocol.output.line_separator, c.read) << c.written;
  }
}

// Each row has one fault to report, with the rest of its file kept valid as far as the parser
// reads, because the first fault found decides the message. Chunks are counted from 1, so an
// unknown name after one good chunk is reported as chunk 2.
TEST(FeedProtocol, RefusesWhatTheHostCouldNotReadNamingTheChunk) {
  const std::string comma = "<var_separator>,</var_separator>";
  std::string too_many;
  // The loop runs to the limit inclusive, which makes 65 chunks against a limit of 64. They all
  // carry the same variable, so the count has to be checked before duplicates, or the message
  // would be the one for a variable carried twice.
  for (std::size_t i = 0; i <= kFeedProtocolMaxFields; ++i) too_many += chunk("bank");
  // A file's text as the host reads it, or a file it reads.
  const auto text = [](std::string t) { return [t] { parse_feed_protocol(t, "p.xml"); }; };
  struct Case {
    // A deferred call, so that parsing happens under the check in the loop and not while the table
    // is being built. Each one made from text holds its own copy of it.
    std::function<void()> read;
    std::string message;
  };
  // The byte in the first message counts from 0: the text is 14 + 9 = 23 characters long, so 22 is
  // its last one, where the input ends with both tags still open.
  const Case cases[] = {
      {text("<PropertyList><generic>"), "p.xml: not well-formed XML at byte 22 (Start-end tags mismatch)"},
      {text("<PropertyList/>"), "p.xml: no <PropertyList><generic>: not a generic protocol file"},
      {text(protocol_file("")), "p.xml: no <output>: the simulator would send the host nothing"},
      {text(protocol_file("<output>" + comma + "</output>")), "p.xml: <output>: no <chunk>"},
      {text(protocol_file("<output>" + chunk("bank") + "</output>")),
       "p.xml: <output>: no <var_separator>: the fields would run together"},
      {text(protocol_file("<output><binary_mode>true</binary_mode>" + comma + chunk("bank") + "</output>")),
       "p.xml: <output>: binary mode is not read; the host reads text records"},
      {text(protocol_file("<output>" + comma + chunk("bank") + chunk("airspeed") + "</output>")),
       "p.xml: <output>: chunk 2: \"airspeed\" names no simulation variable (README, Simulation variables)"},
      {text(protocol_file("<output>" + comma + chunk("bank") + chunk("bank") + "</output>")),
       "p.xml: <output>: chunk 2: \"bank\" is carried twice"},
      {text(protocol_file("<output>" + comma + chunk("bank", "<format>header</format>") + "</output>")),
       "p.xml: <output>: chunk 1 (\"bank\") has no <node>: a constant chunk carries no variable"},
      {text(protocol_file("<output>" + comma + chunk("bank", "<node>/a</node><type>string</type>") + "</output>")),
       "p.xml: <output>: chunk 1 (\"bank\") is of type string; a variable is a number"},
      {text(protocol_file("<output>" + comma + chunk("bank") + "</output>", "<input>" + comma + chunk("") + "</input>")),
       "p.xml: <input>: chunk 1: \"\" names no simulation variable (README, Simulation variables)"},
      {text(protocol_file("<output>" + comma + too_many + "</output>")), "p.xml: <output>: more than 64 chunks"},
      {[] { read_feed_protocol("/nonexistent/gaugehost.xml"); },
       "/nonexistent/gaugehost.xml: cannot be opened (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The whole message is compared, so any change to its wording, file name or chunk number has
    // to be made here too.
    EXPECT_EQ(thrown_message<FeedProtocolError>(c.read, "accepted"), c.message);
  }
}

}  // namespace
