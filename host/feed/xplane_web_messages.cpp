/*
 * Builds the JSON texts sent to X-Plane and turns its answers into plain structs; the sending and
 * receiving are left to the caller. The three message builders share one envelope, and the ids
 * they take are those read_xplane_lookup finds. Both readers catch the parser's exceptions and
 * walk the result through small converters that return nothing on a mismatch, so malformed input
 * comes back as a problem, not an exception. Nothing is kept between calls: the caller supplies
 * each req_id and matches it with the one in a result.
 */
#include "host/feed/xplane_web_messages.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "host/json/json.h"

namespace {

std::string message(std::uint64_t req_id, const char* type, Json params) {
  return Json{{"req_id", req_id}, {"type", type}, {"params", std::move(params)}}.dump();
}

Json dataref_entry(std::uint64_t id, std::optional<int> index) {
  Json entry{{"id", id}};
  if (index) entry["index"] = *index;
  return entry;
}

// An object's member, looked up once; null when it has none (or is no object).
const Json* member(const Json& object, const char* key) {
  // The pointer returned goes into `object`, so it holds only while that value lives unchanged.
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// Takes null so that it can wrap member() directly. The parser stores 7 as unsigned, -7 as signed
// and 7.0 as floating point, so only the first of these is accepted.
std::optional<std::uint64_t> whole_number(const Json* json) {
  if (json == nullptr) return std::nullopt;
  if (json->is_number_unsigned()) return json->get<std::uint64_t>();
  if (json->is_number_integer() && json->get<std::int64_t>() >= 0) return std::uint64_t(json->get<std::int64_t>());
  return std::nullopt;
}

// An update's ids arrive as object keys, hence as text. from_chars stops at the first character
// that is no digit, so "12x" yields 12 with `end` short of the key's end and is refused; a number
// past 64 bits sets `error`.
std::optional<std::uint64_t> id_of(std::string_view key) {
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
  if (key.empty() || error != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return id;
}

// Booleans, null and strings are no numbers here. Integers are widened to double, so one beyond
// 2^53 may be rounded.
std::optional<double> finite(const Json& json) {
  if (!json.is_number()) return std::nullopt;
  const double value = json.get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// An error code may come as a string or a number, and both become text. Anything else gives "",
// which read_xplane_message takes as not given.
std::string cut(const Json* json) {
  if (json == nullptr) return "";
  if (json->is_string()) return json->get_ref<const std::string&>().substr(0, kXPlaneWebMaxText);
  if (json->is_number()) return json->dump();
  return "";
}

// Appends to `message` as it goes and stops at the first problem, so entries may be left in it on
// failure; read_xplane_message clears them.
XPlaneMessageProblem read_update(const Json& json, XPlaneMessage& message) {
  const Json* data = member(json, "data");
  if (data == nullptr || !data->is_object()) return XPlaneMessageProblem::NotRead;
  std::size_t count = 0;
  for (const auto& [key, value] : data->items()) {
    const std::optional<std::uint64_t> id = id_of(key);
    if (!id) return XPlaneMessageProblem::NotRead;
    XPlaneMessage::Values values{*id, value.is_array(), {}};
    if (values.array) {
      // Checked before any element is copied. `count` never exceeds the limit here, so the
      // subtraction cannot wrap: with 4000 values taken, an array of 96 still fits and one of 97
      // is refused.
      if (value.size() > kXPlaneWebMaxValues - count) return XPlaneMessageProblem::TooLong;
      for (const Json& element : value) {
        const std::optional<double> number = finite(element);
        if (!number) return XPlaneMessageProblem::NotANumber;
        values.values.push_back(*number);
      }
    } else {
      const std::optional<double> number = finite(value);
      if (!number) return XPlaneMessageProblem::NotANumber;
      values.values.push_back(*number);
    }
    count += values.values.size();
    // Single values skip the check made for arrays, so the 4097th is caught here.
    if (count > kXPlaneWebMaxValues) return XPlaneMessageProblem::TooLong;
    message.data.push_back(std::move(values));
  }
  return XPlaneMessageProblem::None;
}

}  // namespace

std::string xplane_lookup_target(XPlaneLookupKind kind, const std::string& name) {
  return std::string(kind == XPlaneLookupKind::Dataref ? "/api/v2/datarefs" : "/api/v2/commands") +
         "?filter[name]=" + name;
}

std::optional<XPlaneLookup> read_xplane_lookup(std::string_view body, const std::string& name, std::string& problem) {
  Json json;
  try {
    json = Json::parse(body);
  } catch (const Json::exception&) {
    problem = "the answer is no JSON";
    return std::nullopt;
  }
  const Json* data = member(json, "data");
  if (data == nullptr || !data->is_array()) {
    problem = "the answer holds no \"data\" list";
    return std::nullopt;
  }
  // The first entry with exactly this name decides: if its id is unusable the lookup fails, even
  // if a later entry repeats the name.
  for (const Json& entry : *data) {
    const Json* entry_name = member(entry, "name");
    if (entry_name == nullptr || !entry_name->is_string() || entry_name->get_ref<const std::string&>() != name)
      continue;
    const std::optional<std::uint64_t> id = whole_number(member(entry, "id"));
    if (!id) {
      problem = "the answer gives it no id";
      return std::nullopt;
    }
    XPlaneLookup lookup{*id, "", false};
    if (const Json* type = member(entry, "value_type"); type != nullptr && type->is_string())
      lookup.value_type = type->get_ref<const std::string&>().substr(0, kXPlaneWebMaxText);
    const Json* writable = member(entry, "is_writable");
    // Only a JSON true counts; a missing member, 1 or "true" leaves the dataref not writable.
    lookup.writable = writable != nullptr && *writable == true;
    return lookup;
  }
  problem = "the answer does not list it";
  return std::nullopt;
}

std::string xplane_subscribe_message(std::uint64_t req_id, std::uint64_t id, std::optional<int> index) {
  // Json::array is spelled out because a brace list around one element may be taken as a copy of
  // that element instead of a list holding it.
  return message(req_id, "dataref_subscribe_values", {{"datarefs", Json::array({dataref_entry(id, index)})}});
}

// `value` has to be finite: JSON has no NaN or infinity, and dump() would write null in its place.
std::string xplane_set_message(std::uint64_t req_id, std::uint64_t id, std::optional<int> index, double value) {
  Json entry{{"id", id}, {"value", value}};
  if (index) entry["index"] = *index;
  return message(req_id, "dataref_set_values", {{"datarefs", Json::array({entry})}});
}

std::string xplane_command_message(std::uint64_t req_id, std::uint64_t id) {
  return message(req_id, "command_set_is_active",
                 {{"commands", Json::array({{{"id", id}, {"is_active", true}, {"duration", 0}}})}});
}

const char* xplane_message_problem_text(XPlaneMessageProblem problem) {
  switch (problem) {
    case XPlaneMessageProblem::None: return "none";
    case XPlaneMessageProblem::NotJson: return "a message that is not JSON";
    case XPlaneMessageProblem::NotRead: return "a message the feed does not read";
    case XPlaneMessageProblem::NotANumber: return "a value that is not a finite number";
    case XPlaneMessageProblem::TooLong: return "a message too long";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

XPlaneMessageProblem read_xplane_message(std::string_view text, XPlaneMessage& message) {
  // Clears whatever an earlier read left, so a caller may reuse one object.
  message = XPlaneMessage{};
  // Comes before the parse, so an oversized text costs no parsing or memory.
  if (text.size() > kXPlaneWebMaxMessage) return XPlaneMessageProblem::TooLong;
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::exception&) {
    return XPlaneMessageProblem::NotJson;
  }
  const Json* type = member(json, "type");
  if (type == nullptr || !type->is_string()) return XPlaneMessageProblem::NotRead;
  const std::string& kind = type->get_ref<const std::string&>();
  // Stays NotRead for an unknown type and for a result without a whole req_id or a boolean
  // success.
  XPlaneMessageProblem problem = XPlaneMessageProblem::NotRead;
  if (kind == "result") {
    const std::optional<std::uint64_t> req_id = whole_number(member(json, "req_id"));
    const Json* success = member(json, "success");
    if (req_id && success != nullptr && success->is_boolean()) {
      message.kind = XPlaneMessage::Kind::Result;
      message.req_id = *req_id;
      message.success = success->get<bool>();
      if (!message.success) {
        const std::string code = cut(member(json, "error_code"));
        const std::string why = cut(member(json, "error_message"));
        // With only one of the two present it stands alone, without the colon; with neither, the
        // next line fills in a text, so a failed result always has an error.
        message.error = code.empty() ? why : why.empty() ? code : code + ": " + why;
        if (message.error.empty()) message.error = "no reason given";
      }
      problem = XPlaneMessageProblem::None;
    }
  } else if (kind == "dataref_update_values") {
    message.kind = XPlaneMessage::Kind::Update;
    problem = read_update(json, message);
  }
  // Drops a half-read update. The cleared message looks like a failed result with req_id 0, so
  // callers must test the returned problem first.
  if (problem != XPlaneMessageProblem::None) message = XPlaneMessage{};
  return problem;
}
