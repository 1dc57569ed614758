#pragma once
// X-Plane 12's web API, as the host writes and reads it.
//   lookup      GET /api/v2/datarefs?filter[name]=NAME (commands: /api/v2/commands?...), answered
//               {"data":[{"id":…,"name":…,"value_type":…,"is_writable":…}]}; an unknown name is a 404
//   sent        {"req_id": N, "type": …, "params": …} over the WebSocket at /api/v2, a fresh N each:
//               dataref_subscribe_values {"datarefs":[{"id":…, "index": n}]}
//               dataref_set_values       {"datarefs":[{"id":…, "value":…, "index": n}]}
//               command_set_is_active    {"commands":[{"id":…, "is_active":true, "duration":0}]}
//   received    {"type":"result","req_id":N,"success":…} with an error code and message on failure;
//               {"type":"dataref_update_values","data":{"ID": value or [values]}}, the values that changed
// An id holds for one X-Plane session only. "index" is left out for a whole
// dataref. Names are the mapping's (xplane_mapping.h: letters, digits and
// _ / . -), which go into a request's target as they are.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kXPlaneWebMaxMessage = 256u << 10;  // a message the feed reads, in bytes
inline constexpr std::size_t kXPlaneWebMaxAnswer = 64u << 10;    // a lookup's answer body
inline constexpr std::size_t kXPlaneWebMaxValues = 4096;         // values in one message, arrays' elements counted
inline constexpr std::size_t kXPlaneWebMaxText = 200;            // of an error's code or message, as kept

enum class XPlaneLookupKind { Dataref, Command };
// "/api/v2/datarefs?filter[name]=NAME" or "/api/v2/commands?filter[name]=NAME".
std::string xplane_lookup_target(XPlaneLookupKind kind, const std::string& name);

struct XPlaneLookup {
  std::uint64_t id = 0;
  std::string value_type;  // "float", "double", "int", "float_array", "int_array", "data"; empty for a command
  bool writable = false;
};
// The entry of exactly `name` in a lookup's answer body; none, with why in
// `problem`, for a body that is no such answer or lacks the entry.
std::optional<XPlaneLookup> read_xplane_lookup(std::string_view body, const std::string& name, std::string& problem);

std::string xplane_subscribe_message(std::uint64_t req_id, std::uint64_t id, std::optional<int> index);
std::string xplane_set_message(std::uint64_t req_id, std::uint64_t id, std::optional<int> index, double value);
std::string xplane_command_message(std::uint64_t req_id, std::uint64_t id);

struct XPlaneMessage {
  enum class Kind { Result, Update };
  Kind kind = Kind::Result;
  // A result:
  std::uint64_t req_id = 0;
  bool success = false;
  std::string error;  // "CODE: MESSAGE" on failure, each cut to kXPlaneWebMaxText
  // An update: each id with its value, or its array's values.
  struct Values {
    std::uint64_t id;
    bool array;
    std::vector<double> values;
  };
  std::vector<Values> data;
};

// Why a message is none the feed takes; the whole message is dropped.
enum class XPlaneMessageProblem { None, NotJson, NotRead, NotANumber, TooLong };
const char* xplane_message_problem_text(XPlaneMessageProblem problem);  // "a message that is not JSON", ...

// Reads a message: a result, or an update whose ids are whole numbers and
// whose values finite numbers, kXPlaneWebMaxValues at most. Another type, or
// either of them in another shape, is NotRead.
XPlaneMessageProblem read_xplane_message(std::string_view text, XPlaneMessage& message);
