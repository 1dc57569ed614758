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

std::optional<std::uint64_t> whole_number(const Json& json) {
  if (json.is_number_unsigned()) return json.get<std::uint64_t>();
  if (json.is_number_integer() && json.get<std::int64_t>() >= 0) return std::uint64_t(json.get<std::int64_t>());
  return std::nullopt;
}

std::optional<std::uint64_t> id_of(std::string_view key) {
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
  if (key.empty() || error != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return id;
}

std::optional<double> finite(const Json& json) {
  if (!json.is_number()) return std::nullopt;
  const double value = json.get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string cut(const Json& json) {
  if (json.is_string()) return json.get<std::string>().substr(0, kXPlaneWebMaxText);
  if (json.is_number()) return json.dump();
  return "";
}

XPlaneMessageProblem read_update(const Json& json, XPlaneMessage& message) {
  if (!json.contains("data") || !json["data"].is_object()) return XPlaneMessageProblem::NotRead;
  std::size_t count = 0;
  for (const auto& [key, value] : json["data"].items()) {
    const std::optional<std::uint64_t> id = id_of(key);
    if (!id) return XPlaneMessageProblem::NotRead;
    XPlaneMessage::Values values{*id, value.is_array(), {}};
    if (values.array) {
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
  if (!json.is_object() || !json.contains("data") || !json["data"].is_array()) {
    problem = "the answer holds no \"data\" list";
    return std::nullopt;
  }
  for (const Json& entry : json["data"]) {
    if (!entry.is_object() || !entry.contains("name") || entry["name"] != name) continue;
    const std::optional<std::uint64_t> id = entry.contains("id") ? whole_number(entry["id"]) : std::nullopt;
    if (!id) {
      problem = "the answer gives it no id";
      return std::nullopt;
    }
    XPlaneLookup lookup{*id, "", false};
    if (entry.contains("value_type") && entry["value_type"].is_string())
      lookup.value_type = entry["value_type"].get<std::string>().substr(0, kXPlaneWebMaxText);
    lookup.writable = entry.contains("is_writable") && entry["is_writable"] == true;
    return lookup;
  }
  problem = "the answer does not list it";
  return std::nullopt;
}

std::string xplane_subscribe_message(std::uint64_t req_id, std::uint64_t id, std::optional<int> index) {
  return message(req_id, "dataref_subscribe_values", {{"datarefs", Json::array({dataref_entry(id, index)})}});
}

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
  return "?";
}

XPlaneMessageProblem read_xplane_message(std::string_view text, XPlaneMessage& message) {
  message = XPlaneMessage{};
  if (text.size() > kXPlaneWebMaxMessage) return XPlaneMessageProblem::TooLong;
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::exception&) {
    return XPlaneMessageProblem::NotJson;
  }
  if (!json.is_object() || !json.contains("type") || !json["type"].is_string()) return XPlaneMessageProblem::NotRead;
  const std::string type = json["type"].get<std::string>();
  XPlaneMessageProblem problem = XPlaneMessageProblem::NotRead;
  if (type == "result") {
    const std::optional<std::uint64_t> req_id = json.contains("req_id") ? whole_number(json["req_id"]) : std::nullopt;
    if (req_id && json.contains("success") && json["success"].is_boolean()) {
      message.kind = XPlaneMessage::Kind::Result;
      message.req_id = *req_id;
      message.success = json["success"].get<bool>();
      if (!message.success) {
        const std::string code = json.contains("error_code") ? cut(json["error_code"]) : "";
        const std::string why = json.contains("error_message") ? cut(json["error_message"]) : "";
        message.error = code.empty() ? why : why.empty() ? code : code + ": " + why;
        if (message.error.empty()) message.error = "no reason given";
      }
      problem = XPlaneMessageProblem::None;
    }
  } else if (type == "dataref_update_values") {
    message.kind = XPlaneMessage::Kind::Update;
    problem = read_update(json, message);
  }
  if (problem != XPlaneMessageProblem::None) message = XPlaneMessage{};
  return problem;
}
