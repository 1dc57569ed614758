#pragma once
// What an X-Plane feed carries, read from its mapping file (feeds/xplane/): for
// each catalogue variable the dataref it comes from and how the dataref's value
// becomes the variable's raw unit, and for each key event what it does in
// X-Plane. Both of X-Plane's interfaces, UDP and the web API, read one file.
//
// The file is JSON:
//   {"variables": [
//      {"variable": "fuel_flow", "dataref": "sim/cockpit2/engine/indicators/fuel_flow_kg_sec[1]",
//       "factor": 111112.98, "note": "kilograms a second to pounds an hour x 14"},
//      {"variable": "left_spoiler", "dataref": "sim/cockpit2/controls/speedbrake_ratio",
//       "factor": 16384, "clamp": [0, 16384]}, ...],
//    "key_events": [
//      {"key_event": "selected_altitude_up", "command": "sim/autopilot/altitude_up"},
//      {"key_event": "spoilers_set", "write": "sim/cockpit2/controls/speedbrake_ratio"}, ...]}
// A variable's raw value is the dataref's value x factor + offset (1 and 0 when
// absent), then held within "clamp" [LOW, HIGH] when given. A key event either
// runs a command or writes a dataref; the value written is the event's value
// converted back by the variable entry that reads the same dataref
// ((value - offset) / factor), so the file says each conversion once. "note"
// is for the reader of the file. Anything else is refused, naming the entry.
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/feed/feed_protocol.h"

class XPlaneMappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::uint64_t kXPlaneMappingMaxBytes = 1u << 20;
inline constexpr std::size_t kXPlaneMappingMaxEntries = 64;
// A dataref's name and element fit the 400 bytes of an RREF subscription, with its NUL.
inline constexpr std::size_t kXPlaneMaxPath = 399;
inline constexpr int kXPlaneMaxIndex = 65535;

// A dataref, or one element of an array dataref ("name[i]").
struct Dataref {
  std::string name;
  std::optional<int> index;
  std::string path() const;  // "name" or "name[i]"
  bool operator==(const Dataref&) const = default;
};
// Reads "name" or "name[i]"; none for anything else (a name of letters, digits and _ / . - only).
std::optional<Dataref> parse_dataref(const std::string& text);
// Whether a dataref's or a command's name is one the host sends: letters, digits and _ / . -, at most kXPlaneMaxPath.
bool is_xplane_name(const std::string& name);

struct XPlaneVariable {
  FeedField field;
  Dataref dataref;
  double factor = 1, offset = 0;
  double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();
  // The variable's raw value of the dataref's value, held within the clamp.
  double raw(double value) const;
  // The dataref's value of a raw value.
  double dataref_value(double raw) const { return (raw - offset) / factor; }
};

struct XPlaneKeyEvent {
  std::uint32_t event = 0;
  std::string command;                      // the command it runs; empty when it writes
  std::optional<Dataref> write;             // the dataref it writes
  std::size_t converted_by = 0;             // for a write: the variable entry that converts the value back
};

struct XPlaneMapping {
  std::string source;  // the file, for messages
  std::vector<XPlaneVariable> variables;
  std::vector<XPlaneKeyEvent> key_events;

  // The variables in the file's order: a record's fields.
  std::vector<FeedField> fields() const;
  // Each dataref the variables read, once, in the order first read.
  std::vector<Dataref> datarefs() const;
  // By datarefs()' place: the variables, by place, each dataref's value feeds.
  std::vector<std::vector<std::size_t>> readers() const;
  const XPlaneKeyEvent* key_event(std::uint32_t event) const;
};

// Throws XPlaneMappingError naming the file and the entry: a file that cannot
// be read or is past kXPlaneMappingMaxBytes, text that is no JSON object, a key
// the file does not take, no variables or more than kXPlaneMappingMaxEntries of
// either kind, a variable or key event the catalogue does not hold or named
// twice, a dataref that is no "name" or "name[i]", a factor that is 0 or a
// number that is not finite, a clamp that is no [LOW, HIGH], a key event that
// neither runs a command nor writes a dataref or does both, and a write to a
// dataref no variable reads.
XPlaneMapping read_xplane_mapping(const std::string& path);
// The same from the file's text; `origin` names it in errors.
XPlaneMapping parse_xplane_mapping(const std::string& text, const std::string& origin);
