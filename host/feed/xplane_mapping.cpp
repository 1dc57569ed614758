/*
 * Reads a mapping file's JSON into an XPlaneMapping, checking it entry by entry and throwing
 * XPlaneMappingError at the first problem. The file's text passes from the bounded read to a
 * MappingReader made for that one text, which reads the variables before the key events, since a
 * key event that writes is tied to the variable reading the same dataref. The finished mapping
 * then answers questions about itself by walking its two lists, and the places of variables in
 * their list serve as indexes, so that order must stay as read.
 */
#include "host/feed/xplane_mapping.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <set>

#include "host/json/json.h"
#include "host/inspect/bounded_file.h"
#include "host/run/simulation_catalogue.h"

namespace {

bool name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '/' ||
         c == '.' || c == '-';
}

class MappingReader {
 public:
  explicit MappingReader(const std::string& origin) : origin_(origin) {}

  XPlaneMapping read(const std::string& text) {
    Json json;
    try {
      json = Json::parse(text);
    } catch (const Json::exception& e) {
      fail(origin_, std::string("is no JSON: ") + e.what());
    }
    if (!json.is_object()) fail(origin_, "is no JSON object");
    only_keys(json, {"variables", "key_events", "note"}, origin_, "a mapping file");
    XPlaneMapping mapping;
    mapping.source = origin_;
    // The mapping filled so far is passed along with each entry, which is how an entry is compared
    // with those before it.
    for (const Json& entry : list(json, "variables", true)) mapping.variables.push_back(variable(entry, mapping));
    if (json.contains("key_events"))
      for (const Json& entry : list(json, "key_events", false)) mapping.key_events.push_back(key_event(entry, mapping));
    return mapping;
  }

 private:
  // Since this never returns, callers use a pointer or optional right after the check that fails
  // on it.
  [[noreturn]] static void fail(const std::string& where, const std::string& what) {
    throw XPlaneMappingError(where + ": " + what);
  }

  static void only_keys(const Json& json, std::initializer_list<const char*> keys, const std::string& where,
                        const char* what) {
    for (const auto& item : json.items()) {
      const std::string& key = item.key();
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
        std::string known;
        for (const char* k : keys) known += std::string(known.empty() ? "" : ", ") + "\"" + k + "\"";
        fail(where, "\"" + key + "\" is no key of " + what + " (" + known + ")");
      }
    }
  }

  const Json& list(const Json& json, const char* key, bool required) {
    if (!json.contains(key)) fail(origin_, std::string("\"") + key + "\" is missing");
    const Json& entries = json[key];
    if (!entries.is_array()) fail(origin_, std::string("\"") + key + "\" must be a list of entries");
    if (required && entries.empty()) fail(origin_, std::string("\"") + key + "\" lists nothing");
    if (entries.size() > kXPlaneMappingMaxEntries)
      fail(origin_, std::string("\"") + key + "\" lists " + std::to_string(entries.size()) + " entries, more than " +
                        std::to_string(kXPlaneMappingMaxEntries));
    // Each list starts its own count, and the entry readers add one before using it, so messages
    // number entries from 1 in both lists.
    entry_ = 0;
    return entries;
  }

  std::string text(const Json& entry, const char* key, const std::string& where) const {
    if (!entry.contains(key)) fail(where, std::string("\"") + key + "\" is missing");
    if (!entry[key].is_string()) fail(where, std::string("\"") + key + "\" must be a text");
    return entry[key].get<std::string>();
  }

  static double number(const Json& entry, const char* key, double otherwise, const std::string& where,
                       bool nonzero) {
    if (!entry.contains(key)) return otherwise;
    const Json& value = entry[key];
    // The type is tested first because get<double>() throws the JSON library's own exception on a
    // value that is not a number.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || (nonzero && value.get<double>() == 0))
      fail(where, std::string("\"") + key + "\" must be a finite number" + (nonzero ? " other than 0" : ""));
    return value.get<double>();
  }

  static Dataref dataref(const std::string& text, const char* key, const std::string& where) {
    const std::optional<Dataref> dataref = parse_dataref(text);
    if (!dataref)
      fail(where, std::string("\"") + key + "\": \"" + text +
                      "\" is no dataref: a name of letters, digits and _ / . - (at most " +
                      std::to_string(kXPlaneMaxPath) + " in all), or an element of one, name[i]");
    return *dataref;
  }

  XPlaneVariable variable(const Json& entry, const XPlaneMapping& mapping) {
    std::string where = origin_ + ": variables entry " + std::to_string(++entry_);
    if (!entry.is_object()) fail(where, "is no JSON object");
    const std::string name = text(entry, "variable", where);
    const CatalogueVariable* known = find_catalogue_variable(name);
    if (known == nullptr) fail(where, "\"" + name + "\" names no simulation variable (README, Simulation variables)");
    where += " (\"" + name + "\")";
    only_keys(entry, {"variable", "dataref", "factor", "offset", "clamp", "note"}, where, "a variable entry");
    // Duplicates are found by the catalogue's id, the same value that is stored in the field.
    for (const XPlaneVariable& before : mapping.variables)
      if (before.field.variable == known->id) fail(where, "is mapped twice");
    XPlaneVariable variable;
    variable.field = {name, known->id};
    variable.dataref = dataref(text(entry, "dataref", where), "dataref", where);
    variable.factor = number(entry, "factor", 1, where, true);
    variable.offset = number(entry, "offset", 0, where, false);
    // Without a clamp the bounds stay infinite and hold nothing back. LOW may equal HIGH but not
    // exceed it, because std::clamp in raw() is undefined for reversed bounds.
    if (entry.contains("clamp")) {
      const Json& clamp = entry["clamp"];
      if (!clamp.is_array() || clamp.size() != 2 || !clamp[0].is_number() || !clamp[1].is_number() ||
          !std::isfinite(clamp[0].get<double>()) || !std::isfinite(clamp[1].get<double>()) ||
          clamp[0].get<double>() > clamp[1].get<double>())
        fail(where, "\"clamp\" must be [LOW, HIGH], finite numbers with LOW at most HIGH");
      variable.low = clamp[0].get<double>();
      variable.high = clamp[1].get<double>();
    }
    return variable;
  }

  XPlaneKeyEvent key_event(const Json& entry, const XPlaneMapping& mapping) {
    std::string where = origin_ + ": key_events entry " + std::to_string(++entry_);
    if (!entry.is_object()) fail(where, "is no JSON object");
    const std::string name = text(entry, "key_event", where);
    const CatalogueKeyEvent* known = find_catalogue_key_event(name);
    if (known == nullptr)
      fail(where, "\"" + name + "\" names no key event (README, Simulation variables)");
    where += " (\"" + name + "\")";
    only_keys(entry, {"key_event", "command", "write", "note"}, where, "a key event entry");
    for (const XPlaneKeyEvent& before : mapping.key_events)
      if (before.event == known->id) fail(where, "is given twice");
    XPlaneKeyEvent event;
    event.event = known->id;
    const bool command = entry.contains("command"), write = entry.contains("write");
    // Equal flags mean that both keys are present or both are absent, and either case is refused.
    if (command == write) fail(where, "must either run a \"command\" or \"write\" a dataref");
    if (command) {
      event.command = text(entry, "command", where);
      if (!is_xplane_name(event.command))
        fail(where, "\"command\": \"" + event.command + "\" is no command: a name of letters, digits and _ / . - (at most " +
                        std::to_string(kXPlaneMaxPath) + ")");
      return event;
    }
    event.write = dataref(text(entry, "write", where), "write", where);
    // Name and element must both match, so a write to "a[1]" is not converted by a variable that
    // reads "a". When several variables read the dataref, the first in the file converts the
    // value.
    const auto reader = std::find_if(mapping.variables.begin(), mapping.variables.end(),
                                     [&](const XPlaneVariable& v) { return v.dataref == *event.write; });
    if (reader == mapping.variables.end())
      fail(where, "writes " + event.write->path() + ", which no variable reads, so nothing says how to convert its value");
    // Kept as a place in the list, not a pointer, so it still holds after the mapping is copied or
    // moved.
    event.converted_by = std::size_t(reader - mapping.variables.begin());
    return event;
  }

  // A reference, so the origin string must outlive the reader.
  const std::string& origin_;
  std::size_t entry_ = 0;
};

}  // namespace

std::string Dataref::path() const { return index ? name + "[" + std::to_string(*index) + "]" : name; }

bool is_xplane_name(const std::string& name) {
  return !name.empty() && name.size() <= kXPlaneMaxPath && std::all_of(name.begin(), name.end(), name_character);
}

std::optional<Dataref> parse_dataref(const std::string& text) {
  // The limit covers the whole text, element and brackets included, not just the name.
  if (text.size() > kXPlaneMaxPath) return std::nullopt;
  Dataref dataref;
  const std::size_t open = text.find('[');
  dataref.name = text.substr(0, open);
  if (!is_xplane_name(dataref.name)) return std::nullopt;
  if (open == std::string::npos) return dataref;
  const std::string_view digits = std::string_view(text).substr(open + 1);
  // Here digits holds what follows the bracket, its closing one included: "12]" for "name[12]".
  // Fewer than two characters means that there is no number, as in "name[]".
  if (digits.size() < 2 || digits.back() != ']') return std::nullopt;
  int index = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size() - 1, index);
  // The number must end exactly at the closing bracket, so "name[1x]" and "name[1][2]" are
  // refused. A leading zero is taken only when it is the whole number: "name[0]" passes,
  // "name[01]" does not.
  if (error != std::errc() || end != digits.data() + digits.size() - 1 || index < 0 || index > kXPlaneMaxIndex ||
      (digits.size() > 2 && digits.front() == '0'))
    return std::nullopt;
  dataref.index = index;
  return dataref;
}

// The clamp comes after the conversion, so its bounds are in the variable's raw unit. With factor
// 16384 and clamp [0, 16384], 0.5 gives 8192 and -0.5 gives 0. A value that was clamped cannot be
// recovered by dataref_value().
double XPlaneVariable::raw(double value) const { return std::clamp(value * factor + offset, low, high); }

std::vector<FeedField> XPlaneMapping::fields() const {
  std::vector<FeedField> fields;
  for (const XPlaneVariable& variable : variables) fields.push_back(variable.field);
  return fields;
}

// A linear search is enough for the few entries a mapping file may list, and it keeps the order in
// which the datarefs are first read.
std::vector<Dataref> XPlaneMapping::datarefs() const {
  std::vector<Dataref> datarefs;
  for (const XPlaneVariable& variable : variables)
    if (std::find(datarefs.begin(), datarefs.end(), variable.dataref) == datarefs.end())
      datarefs.push_back(variable.dataref);
  return datarefs;
}

// For variables reading a, b and a again, datarefs() gives [a, b] and this gives [[0, 2], [1]].
// The search cannot miss, because the list it looks in was built from the same variables, and no
// inner list is empty.
std::vector<std::vector<std::size_t>> XPlaneMapping::readers() const {
  const std::vector<Dataref> read = datarefs();
  std::vector<std::vector<std::size_t>> readers(read.size());
  for (std::size_t variable = 0; variable < variables.size(); ++variable)
    readers[std::size_t(std::find(read.begin(), read.end(), variables[variable].dataref) - read.begin())].push_back(
        variable);
  return readers;
}

// Null when the mapping says nothing of the event. The pointer leads into key_events, so it is
// good only while that list is unchanged.
const XPlaneKeyEvent* XPlaneMapping::key_event(std::uint32_t event) const {
  for (const XPlaneKeyEvent& e : key_events)
    if (e.event == event) return &e;
  return nullptr;
}

XPlaneMapping parse_xplane_mapping(const std::string& text, const std::string& origin) {
  return MappingReader(origin).read(text);
}

XPlaneMapping read_xplane_mapping(const std::string& path) {
  // Only a failed read is converted here, to give callers one exception type. Errors from parsing
  // already carry the path, which is passed as the origin, and go through as they are.
  try {
    return parse_xplane_mapping(read_bounded_text_file(path, kXPlaneMappingMaxBytes), path);
  } catch (const FileReadError& e) {
    throw XPlaneMappingError(path + ": " + e.what());
  }
}
