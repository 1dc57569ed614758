// How X-Plane's mapping file is read: what the shipped file feeds and how it
// converts, and every file that is refused, naming the entry.
#include "host/feed/xplane_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "host/feed/feed_protocol.h"
#include "host/run/simulation_catalogue.h"
#include "tests/support/expect_error.h"

namespace {

// Returns a reference into the mapping, so the mapping must outlive it; a temporary would leave it
// dangling.
const XPlaneVariable& variable(const XPlaneMapping& mapping, const std::string& name) {
  const auto found = std::find_if(mapping.variables.begin(), mapping.variables.end(),
                                  [&](const XPlaneVariable& v) { return v.field.name == name; });
  // Throwing fails the test with the missing name, where dereferencing end() would be undefined.
  if (found == mapping.variables.end()) throw std::runtime_error("not mapped: " + name);
  return *found;
}

TEST(XPlaneMapping, TheShippedFileFeedsWhatFlightGearsDoesFromXPlanesOwnDatarefs) {
  const XPlaneMapping mapping = read_xplane_mapping(GAUGES_XPLANE_MAPPING);
  // Sets, because the two files may list their variables in different orders. Comparing them for
  // equality catches a variable missing on either side.
  std::set<std::string> xplane, flightgear;
  for (const FeedField& field : mapping.fields()) xplane.insert(field.name);
  for (const FeedField& field : read_feed_protocol(GAUGES_FLIGHTGEAR_PROTOCOL).output.fields)
    flightgear.insert(field.name);
  EXPECT_EQ(xplane, flightgear);  // every variable a gauge reads
  const struct {
    const char* variable;
    const char* dataref;
  } sources[] = {
      {"pitch", "sim/cockpit2/gauges/indicators/pitch_vacuum_deg_pilot"},
      {"bank", "sim/cockpit2/gauges/indicators/roll_vacuum_deg_pilot"},
      {"altitude", "sim/cockpit2/gauges/indicators/altitude_ft_pilot"},
      {"selected_altitude", "sim/cockpit2/autopilot/altitude_dial_ft"},
      {"oil_pressure", "sim/cockpit2/engine/indicators/oil_pressure_psi[0]"},
      {"left_fuel_flow", "sim/cockpit2/engine/indicators/fuel_flow_kg_sec[0]"},
      {"fuel_flow", "sim/cockpit2/engine/indicators/fuel_flow_kg_sec[1]"},
      {"exhaust_temperature_1", "sim/cockpit2/engine/indicators/EGT_deg_cel[0]"},
      {"exhaust_temperature_2", "sim/cockpit2/engine/indicators/EGT_deg_cel[1]"},
      {"left_spoiler", "sim/cockpit2/controls/speedbrake_ratio"},
      {"right_spoiler", "sim/cockpit2/controls/speedbrake_ratio"},
  };
  // The path includes the element, so this also checks which engine feeds which variable: element
  // 0 is the first engine and element 1 the second.
  for (const auto& s : sources) EXPECT_EQ(variable(mapping, s.variable).dataref.path(), s.dataref) << s.variable;
  // Elements of one array count separately, so eleven variables with one shared dataref make ten.
  EXPECT_EQ(mapping.datarefs().size(), 10u);  // the spoilers share one

  // Asserted because the next line dereferences the result, and key_event gives null for an event
  // that is not mapped.
  ASSERT_NE(mapping.key_event(kSelectedAltitudeUpEvent), nullptr);
  EXPECT_EQ(mapping.key_event(kSelectedAltitudeUpEvent)->command, "sim/autopilot/altitude_up");
  EXPECT_EQ(mapping.key_event(kSelectedAltitudeDownEvent)->command, "sim/autopilot/altitude_down");
  const XPlaneKeyEvent& detent = *mapping.key_event(kSpoilerPositionEvent);
  EXPECT_EQ(detent.write->path(), "sim/cockpit2/controls/speedbrake_ratio");
  // converted_by is an index into the mapping's variables, and that variable's conversion is run
  // backwards for the write: 4096 / 16384 = 0.25, a quarter out.
  EXPECT_DOUBLE_EQ(mapping.variables[detent.converted_by].dataref_value(4096), 0.25);
}

TEST(XPlaneMapping, TheShippedFileConvertsToTheCataloguesRawUnits) {
  // Expected values are worked out by hand from the units, not read from the file. 100 pounds an
  // hour is 100 x 0.45359237 / 3600 = 0.0126 kg a second and must come back as 1000. The two fuel
  // flows have different scales, 10 and 14, so their factors cannot be swapped. The last rows pass
  // the ends of the range: 1.2 x 16384 would be 19660.8, but is held at 16384.
  const XPlaneMapping mapping = read_xplane_mapping(GAUGES_XPLANE_MAPPING);
  const struct {
    const char* variable;
    double xplane;  // in X-Plane's unit
    double raw;     // in the catalogue's
  } cases[] = {
      {"bank", -12.5, -12.5},
      {"altitude", 2600, 2600},
      {"exhaust_temperature_1", 900, 21000},                      // degrees Celsius x 70/3
      {"oil_pressure", 55, 16384},                                // PSI x 16384/55
      {"left_fuel_flow", 100 * 0.45359237 / 3600, 1000},          // 100 pounds an hour x 10
      {"fuel_flow", 900 * 0.45359237 / 3600, 12600},              // 900 pounds an hour x 14
      {"left_spoiler", 0.5, 8192},                                // 0..1 as 0..16384
      {"right_spoiler", 1, 16384},
      {"left_spoiler", -0.5, 0},                                  // armed shows retracted
      {"right_spoiler", 1.2, 16384},
  };
  // The tolerance grows with the expected value, 0.021 at 21000. The max keeps it at 1e-6 where
  // the expected value is zero or negative, since it would otherwise be zero or below.
  for (const auto& c : cases)
    EXPECT_NEAR(variable(mapping, c.variable).raw(c.xplane), c.raw, 1e-6 * std::max(1.0, c.raw))
        << c.variable << " at " << c.xplane;
}

// An index is plain decimal from 0 to 65535 without leading zeros, closed by a bracket that ends
// the text, and a name must come before it.
TEST(XPlaneMapping, ReadsDatarefsAndTheirElements) {
  const struct {
    const char* text;
    bool read;
    const char* name;
    int index;  // -1: the whole
  } cases[] = {
      {"sim/a/b", true, "sim/a/b", -1},
      {"sim/a/b[0]", true, "sim/a/b", 0},
      {"sim/a_b.c-d[15]", true, "sim/a_b.c-d", 15},
      {"sim/a[65535]", true, "sim/a", 65535},
      {"sim/a[65536]", false, "", 0},
      {"sim/a[01]", false, "", 0},
      {"sim/a[-1]", false, "", 0},
      {"sim/a[]", false, "", 0},
      {"sim/a[1", false, "", 0},
      {"sim/a[1]x", false, "", 0},
      {"[1]", false, "", 0},
      {"", false, "", 0},
      {"sim/a b", false, "", 0},
      {"sim/a&b=c", false, "", 0},
      {"sim/a?b", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Dataref> dataref = parse_dataref(c.text);
    // Refused texts go no further than this check, so the empty name and 0 in their rows are
    // fillers that are not compared.
    ASSERT_EQ(dataref.has_value(), c.read);
    if (!dataref) continue;
    EXPECT_EQ(dataref->name, c.name);
    // -1 can stand for the whole dataref because no text yields it as an index: "[-1]" is refused.
    EXPECT_EQ(dataref->index.value_or(-1), c.index);
    // The path must give back the very text that was read. "[01]" could not, as its index would be
    // written as 1.
    EXPECT_EQ(dataref->path(), c.text);
  }
  // The bound is inclusive: a path of exactly kXPlaneMaxPath characters is read, and one more is
  // refused.
  EXPECT_FALSE(parse_dataref(std::string(kXPlaneMaxPath + 1, 'a')).has_value());
  EXPECT_TRUE(parse_dataref(std::string(kXPlaneMaxPath, 'a')).has_value());
}

// Pastes the entries in as they are, so callers write the commas between them and can pass
// something that is no entry, such as 3. Without key events the key is left out altogether, which
// a mapping file may do.
std::string file(const std::string& variables, const std::string& key_events = "") {
  return "{\"variables\": [" + variables + "]" + (key_events.empty() ? "" : ", \"key_events\": [" + key_events + "]") +
         "}";
}
// A valid entry for the cases to build on. Put first, it makes the faulty entry number 2, which
// shows that the messages count from 1.
const std::string kBank = R"({"variable": "bank", "dataref": "sim/roll"})";
const std::string kSpoiler = R"({"variable": "left_spoiler", "dataref": "sim/brake", "factor": 16384})";

// Some rows also fix which fault is reported first. An unknown key wins over an empty "variables"
// list, and 1e999, too large for a double, is refused as JSON before "offset" is looked at. An
// entry is named in brackets only once its variable or key event is recognised, so "airspeed" gets
// just its number. The row with both "command" and "write" maps the spoiler too, so that its
// dataref is one a variable reads and the pair is the only fault.
TEST(XPlaneMapping, RefusesAFileItCouldNotFeedByNamingTheEntry) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"{", "m.json: is no JSON: "},
      {"[]", "m.json: is no JSON object"},
      {R"({"variables": [], "rate": 3})",
       "m.json: \"rate\" is no key of a mapping file (\"variables\", \"key_events\", \"note\")"},
      {"{}", "m.json: \"variables\" is missing"},
      {R"({"variables": {}})", "m.json: \"variables\" must be a list of entries"},
      {file(""), "m.json: \"variables\" lists nothing"},
      {file("3"), "m.json: variables entry 1: is no JSON object"},
      {file(kBank + R"(, {"dataref": "sim/x"})"), "m.json: variables entry 2: \"variable\" is missing"},
      {file(R"({"variable": 80, "dataref": "sim/x"})"), "m.json: variables entry 1: \"variable\" must be a text"},
      {file(R"({"variable": "airspeed", "dataref": "sim/x"})"),
       "m.json: variables entry 1: \"airspeed\" names no simulation variable (README, Simulation variables)"},
      {file(kBank + ", " + kBank), "m.json: variables entry 2 (\"bank\"): is mapped twice"},
      {file(R"({"variable": "bank"})"), "m.json: variables entry 1 (\"bank\"): \"dataref\" is missing"},
      {file(R"({"variable": "bank", "dataref": "sim/roll[x]"})"),
       "m.json: variables entry 1 (\"bank\"): \"dataref\": \"sim/roll[x]\" is no dataref"},
      {file(R"({"variable": "bank", "dataref": "sim/roll", "factr": 2})"),
       "m.json: variables entry 1 (\"bank\"): \"factr\" is no key of a variable entry"},
      {file(R"({"variable": "bank", "dataref": "sim/roll", "factor": 0})"),
       "m.json: variables entry 1 (\"bank\"): \"factor\" must be a finite number other than 0"},
      {file(R"({"variable": "bank", "dataref": "sim/roll", "factor": "2"})"),
       "m.json: variables entry 1 (\"bank\"): \"factor\" must be a finite number other than 0"},
      {file(R"({"variable": "bank", "dataref": "sim/roll", "offset": 1e999})"), "m.json: is no JSON: "},
      {file(R"({"variable": "bank", "dataref": "sim/roll", "offset": null})"),
       "m.json: variables entry 1 (\"bank\"): \"offset\" must be a finite number"},
      {file(R"({"variable": "bank", "dataref": "sim/roll", "clamp": [5, 1]})"),
       "m.json: variables entry 1 (\"bank\"): \"clamp\" must be [LOW, HIGH], finite numbers with LOW at most HIGH"},
      {file(R"({"variable": "bank", "dataref": "sim/roll", "clamp": [0]})"),
       "m.json: variables entry 1 (\"bank\"): \"clamp\" must be [LOW, HIGH]"},
      {file(kBank, R"({"key_event": "flaps_up", "command": "sim/flaps"})"),
       "m.json: key_events entry 1: \"flaps_up\" names no key event (README, Simulation variables)"},
      {file(kBank, R"({"key_event": "selected_altitude_up"})"),
       "m.json: key_events entry 1 (\"selected_altitude_up\"): must either run a \"command\" or \"write\" a dataref"},
      {file(kBank + ", " + kSpoiler, R"({"key_event": "spoilers_set", "command": "sim/a", "write": "sim/brake"})"),
       "m.json: key_events entry 1 (\"spoilers_set\"): must either run a \"command\" or \"write\" a dataref"},
      {file(kBank, R"({"key_event": "selected_altitude_up", "command": "sim/up"},
                      {"key_event": "selected_altitude_up", "command": "sim/up"})"),
       "m.json: key_events entry 2 (\"selected_altitude_up\"): is given twice"},
      {file(kBank, R"({"key_event": "selected_altitude_up", "command": "sim/up\n"})"),
       "m.json: key_events entry 1 (\"selected_altitude_up\"): \"command\": \"sim/up\n\" is no command"},
      {file(kBank, R"({"key_event": "spoilers_set", "write": "sim/brake"})"),
       "m.json: key_events entry 1 (\"spoilers_set\"): writes sim/brake, which no variable reads"},
      {file(kBank, R"({"key_event": "spoilers_set", "write": "sim/roll", "factor": 2})"),
       "m.json: key_events entry 1 (\"spoilers_set\"): \"factor\" is no key of a key event entry"},
      {R"({"variables": [{"variable": "bank", "dataref": "sim/roll"}], "key_events": 1})",
       "m.json: \"key_events\" must be a list of entries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string message = thrown_message<XPlaneMappingError>([&] { parse_xplane_mapping(c.text, "m.json"); }, "accepted");
    // Only the start of the message is compared, so a row can stop where the wording no longer
    // matters, as after "is no JSON: ". A message shorter than expected fails the comparison.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
  }
}

TEST(XPlaneMapping, RefusesMoreEntriesThanItsBoundAndAFileItCannotRead) {
  std::string many = kBank;
  // With the entry already there, this makes one more than the bound. All of them map bank, so the
  // count has to be checked before the entries are read, or the second would be refused as mapped
  // twice. The 64 in the expected message must follow the constant if it changes.
  for (std::size_t i = 0; i < kXPlaneMappingMaxEntries; ++i) many += ", " + kBank;
  expect_error<XPlaneMappingError>([&] { parse_xplane_mapping(file(many), "m.json"); }, "more than 64", "accepted");
  const std::string message =
      thrown_message<XPlaneMappingError>([] { read_xplane_mapping("/nonexistent/gaugehost.json"); }, "accepted");
  // rfind from position 0 tests only how the message starts; what follows is left open.
  EXPECT_EQ(message.rfind("/nonexistent/gaugehost.json: cannot be opened", 0), 0u) << message;
}

// The variable turns a dataref into raw units by x 8192 + 8192, and a write undoes it: (0 - 8192)
// / 8192 = -1 and (16384 - 8192) / 8192 = 1. A nonzero offset shows that it is taken off before
// dividing, which the shipped spoiler conversion cannot.
TEST(XPlaneMapping, AWriteConvertsBackByTheVariableThatReadsItsDataref) {
  const XPlaneMapping mapping = parse_xplane_mapping(
      file(kBank + R"(, {"variable": "left_spoiler", "dataref": "sim/brake[2]", "factor": 8192, "offset": 8192})",
           R"({"key_event": "spoilers_set", "write": "sim/brake[2]"})"),
      "m.json");
  const XPlaneKeyEvent& detent = *mapping.key_event(kSpoilerPositionEvent);
  // The spoiler is mapped second so that the right index is 1; an index left at 0 would point to
  // bank and fail here.
  EXPECT_EQ(detent.converted_by, 1u);
  EXPECT_EQ(detent.write->index, 2);
  EXPECT_DOUBLE_EQ(mapping.variables[1].dataref_value(0), -1);
  EXPECT_DOUBLE_EQ(mapping.variables[1].dataref_value(16384), 1);
  EXPECT_EQ(mapping.key_event(kSelectedAltitudeUpEvent), nullptr);  // not mapped: nothing to do
}

}  // namespace
