/*
 * Writes a layout back into a panel file while keeping what the file says already. The original
 * text is parsed, values that differ from the layout are set, and other keys, unknown ones
 * included, stay. The new text is read back through the panel file reader and compared with the
 * layout before anything is written. An origin holds a path and the text last read or saved there,
 * or no text for a panel not saved yet; comparing it with the disk shows a change made meanwhile.
 * Each save returns a new origin, and the next save must be given that one.
 */
#include "host/run/panel_file_save.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/inspect/record_limits.h"
#include "host/inspect/replacement_file.h"
#include "host/inspect/same_file.h"
#include "host/run/panel_rules.h"

namespace {

namespace fs = std::filesystem;
// Keys keep the order the file gave them.
using PanelJson = nlohmann::ordered_json;

// Room for the temporary's name beside it (replacement_file.h) within a folder entry's 255 bytes.
constexpr std::size_t kMaxSavedName = 200;

// lstat looks at a link itself, so a link to nothing still counts as something there. An error
// other than ENOENT counts too: a path that cannot be looked up is not reported as free.
bool something_at(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

PanelJson pair(int a, int b) { return PanelJson::array({a, b}); }

// A missing key or another form than two integers counts as different, so set_pair then writes the
// pair anew.
bool same_pair(const PanelJson& json, const char* key, int a, int b) {
  if (!json.contains(key)) return false;
  const PanelJson& p = json[key];
  return p.is_array() && p.size() == 2 && p[0].is_number_integer() && p[1].is_number_integer() &&
         p[0].get<long long>() == a && p[1].get<long long>() == b;
}

bool same_text(const PanelJson& json, const char* key, const std::string& text) {
  return json.contains(key) && json[key].is_string() && json[key].get<std::string>() == text;
}

// The hash, six digits and the closing null just fill the eight bytes. The mask keeps it to six
// digits, and 255 gives "#0000ff".
std::string colour_text(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", unsigned(rgb & 0xFFFFFF));
  return text;
}

// A whole cadence is written as 18, not 18.0. Below 1e15 a double holds whole numbers exactly and
// the cast cannot overflow.
PanelJson number(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) return PanelJson(static_cast<long long>(value));
  return PanelJson(value);
}

// Each value set to the layout's unless the file's reads the same: then its text stays.
void set_text(PanelJson& json, const char* key, const std::string& text) {
  if (!same_text(json, key, text)) json[key] = text;
}
void set_pair(PanelJson& json, const char* key, int a, int b) {
  if (!same_pair(json, key, a, b)) json[key] = pair(a, b);
}

// A module path as a panel file beside it writes one: relative to its folder,
// unless the two share nothing but the root, where the whole path says more.
std::string module_text(const std::string& panel_path, const std::string& module) {
  const fs::path parent = fs::path(panel_path).parent_path();
  // lexically_relative compares the paths name by name without looking at the disk, so both must
  // be absolute and normalised. A panel path without a folder stands for the working directory.
  const fs::path folder = (parent.empty() ? fs::current_path() : fs::absolute(parent)).lexically_normal();
  const fs::path file = fs::absolute(module).lexically_normal();
  // The name just below the root. From /home/panels, /home/gauges/EPR.gau shares "home" and is
  // written ../gauges/EPR.gau, while /opt/EPR.gau is written whole.
  const auto first = [](const fs::path& p) { return std::next(p.begin()) == p.end() ? fs::path() : *std::next(p.begin()); };
  if (first(folder) != first(file)) return file.string();
  const fs::path relative = file.lexically_relative(folder);
  return relative.empty() ? file.string() : relative.generic_string();
}

// The file's gauge entries, each with the module file it names, for the layout's gauges to find theirs.
struct Entry {
  PanelJson json;
  std::string module;  // as the reader resolves it; empty when the entry names none
  // Set once a gauge has claimed the entry, so that no two gauges are written from the same one.
  bool taken = false;
};

// An entry that names no module keeps an empty path. entry_for passes it over, so it is not
// carried into the saved file.
std::vector<Entry> entries_of(const PanelJson& original, const std::string& origin_path) {
  std::vector<Entry> entries;
  if (!original.contains("gauges") || !original["gauges"].is_array()) return entries;
  for (const PanelJson& json : original["gauges"]) {
    Entry entry{json, {}};
    if (json.is_object() && json.contains("module") && json["module"].is_string())
      entry.module = panel_module_path(origin_path, json["module"].get<std::string>());
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The entry of the file that was this gauge's: by its module path as read, or else by its file.
Entry* entry_for(std::vector<Entry>& entries, const PanelGaugeLayout& gauge) {
  // The exact path is tried on all entries before files are compared, so an exact match late in
  // the list wins over another spelling of the file earlier on. The pointer returned is good while
  // the list is not resized.
  for (Entry& e : entries)
    if (!e.taken && !e.module.empty() && e.module == gauge.module) return &e;
  for (Entry& e : entries)
    if (!e.taken && !e.module.empty() && same_file(e.module, gauge.module)) return &e;
  return nullptr;
}

// An entry found keeps its module text and its further keys. A gauge without one gets a new entry,
// its module path written for the folder being saved to.
PanelJson gauge_entry(std::vector<Entry>& entries, const PanelGaugeLayout& gauge, const std::string& path) {
  PanelJson json;
  if (Entry* entry = entry_for(entries, gauge)) {
    entry->taken = true;
    json = entry->json;
  } else {
    json = PanelJson::object();
    json["module"] = module_text(path, gauge.module);
  }
  set_text(json, "gauge", gauge.gauge);
  set_pair(json, "position", gauge.x, gauge.y);
  // A size taken from the module's background is left out, even though the layout has it filled
  // in. Written down, it would hold the gauge to that size after its module's background changed.
  if (gauge.size_given)
    set_pair(json, "size", gauge.width, gauge.height);
  else
    json.erase("size");
  return json;
}

// One line for a value: {"key": value, ...} and [a, b], as the panel files are written.
std::string compact(const PanelJson& json) {
  // Done by hand because dump() on an object or a list puts no space after commas and colons; keys
  // and single values still go through it for their quoting.
  std::string text;
  if (json.is_object()) {
    for (const auto& [key, value] : json.items()) text += (text.empty() ? "" : ", ") + PanelJson(key).dump() + ": " + compact(value);
    return "{" + text + "}";
  }
  if (json.is_array()) {
    for (const PanelJson& value : json) text += (text.empty() ? "" : ", ") + compact(value);
    return "[" + text + "]";
  }
  return json.dump();
}

// A key a line, and the gauges an entry a line.
std::string document(const PanelJson& json) {
  std::string text = "{\n";
  bool first = true;
  for (const auto& [key, value] : json.items()) {
    text += std::string(first ? "" : ",\n") + "  " + PanelJson(key).dump() + ": ";
    first = false;
    // An empty list of gauges takes the other branch and is written as [].
    if (key == "gauges" && value.is_array() && !value.empty()) {
      text += "[\n";
      for (std::size_t i = 0; i < value.size(); ++i) text += "    " + compact(value[i]) + (i + 1 < value.size() ? ",\n" : "\n");
      text += "  ]";
    } else {
      text += compact(value);
    }
  }
  return text + "\n}\n";
}

// The text read back is the layout: a fault of the writer, not of the layout, if not.
void require_read_back(const PanelLayout& back, const PanelLayout& layout, const std::string& path) {
  // Cadence is compared exactly, which works because the JSON library writes a double with enough
  // digits to read back the same.
  bool same = back.name == layout.name && back.width == layout.width && back.height == layout.height &&
              back.background == layout.background && back.cadence == layout.cadence &&
              back.gauges.size() == layout.gauges.size();
  for (std::size_t i = 0; same && i < back.gauges.size(); ++i) {
    const PanelGaugeLayout& b = back.gauges[i];
    const PanelGaugeLayout& g = layout.gauges[i];
    // Modules are compared as files, since the text may spell a path differently from the layout.
    // A size counts when it was given; otherwise the reader leaves 0 by 0 where the layout may
    // hold 120 by 90 from the background.
    same = same_file(b.module, g.module) && b.gauge == g.gauge && b.x == g.x && b.y == g.y &&
           b.size_given == g.size_given && (!g.size_given || (b.width == g.width && b.height == g.height));
  }
  if (!same) throw PanelFileError(path + ": the text to save does not read back as the layout");
}

void write_whole(const std::string& path, const std::string& text, const PanelSaveOptions& options) {
  ReplacementFile file(path);
  file.write(text);
  // Runs with the text written but not yet committed; if it throws, commit is not reached.
  if (options.before_rename) options.before_rename();
  file.commit();
}

void check_file_name(const std::string& name) {
  const auto refuse = [&](const std::string& why) {
    throw PanelFileError("cannot save the panel as \"" + name + "\": " + why);
  };
  const std::string suffix = ".json";
  // The name must be longer than the suffix, so ".json" alone is refused and "a.json" is the
  // shortest accepted. The case counts: "a.JSON" is refused.
  if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    refuse("a panel file's name ends in \".json\"");
  if (name.size() > kMaxSavedName) refuse("a name is at most " + std::to_string(kMaxSavedName) + " bytes");
  if (name.front() == '.') refuse("a name may not begin with a dot");
  // Bytes from 0x80 up pass, so UTF-8 names are accepted. Without the cast they would be negative
  // where char is signed, and refused as control characters.
  for (const char c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      refuse("a name is a plain file name, without folders or control characters");
}

}  // namespace

// The layout is parsed from the very text kept in the origin. A second read could meet a file
// changed in between, and the two would no longer agree.
OpenedPanelFile open_panel_file(const std::string& path) {
  std::string text = read_panel_text(path);
  PanelLayout layout = parse_panel_file(text, path);
  return {{path, std::move(text)}, std::move(layout)};
}

// Writes no panel file: the origin returned has no text, which tells the first save that nothing
// may be at the path yet. The sides come as long long so that they are checked before they are
// narrowed to int.
OpenedPanelFile new_panel_file(const std::string& path, const std::string& name, long long width, long long height) {
  check_panel_text(path, "name", name);
  check_panel_pair(path, "size", PanelPair::size, width, height);
  check_panel_pixels(path, width, height);
  if (something_at(path)) throw PanelFileChanged(path + ": exists already; open it, or choose another name");
  resolve_write_target(path);
  PanelLayout layout;
  layout.source = path;
  layout.name = name;
  layout.width = int(width);
  layout.height = int(height);
  layout.background = kNewPanelBackground;
  return {{path, std::nullopt}, std::move(layout)};
}

// Whole texts are compared, so a file rewritten with the same content is unchanged. One that is
// gone or can no longer be read counts as changed.
bool panel_file_changed(const PanelFileOrigin& origin) {
  if (!origin.text) return something_at(origin.path);
  try {
    return read_panel_text(origin.path) != *origin.text;
  } catch (const PanelFileError&) {
    return true;
  }
}

std::string panel_file_text(const PanelFileOrigin& origin, const PanelLayout& layout, const std::string& path) {
  // A new panel starts from an empty object, so its keys come in the order they are set below.
  PanelJson json = PanelJson::object();
  if (origin.text) {
    try {
      json = PanelJson::parse(*origin.text);
    } catch (const PanelJson::exception& e) {
      throw PanelFileError(origin.path + ": is no JSON: " + e.what());
    }
    if (!json.is_object()) throw PanelFileError(origin.path + ": is no JSON object");
  }
  check_panel_layout(layout);

  set_text(json, "name", layout.name);
  set_pair(json, "size", layout.width, layout.height);
  // Compared as the reader understands it, not as text, so another spelling of the same colour
  // stays as the file has it. A text that is no colour is replaced.
  const bool same_colour = json.contains("background") && json["background"].is_string() && [&] {
    try {
      return read_panel_colour(path, json["background"].get<std::string>()) == layout.background;
    } catch (const PanelFileError&) {
      return false;
    }
  }();
  if (!same_colour) json["background"] = colour_text(layout.background);
  // A file without a cadence gets one when the layout's differs from the default: 18 stays left
  // out, 30 is added.
  const bool had_cadence = json.contains("cadence");
  if (had_cadence ? !(json["cadence"].is_number() && json["cadence"].get<double>() == layout.cadence)
                  : layout.cadence != kDefaultCadence)
    json["cadence"] = number(layout.cadence);
  // The entries are copied out before the list is replaced below. Those of gauges no longer in the
  // layout are claimed by none and drop out.
  std::vector<Entry> entries = entries_of(json, origin.path);
  PanelJson gauges = PanelJson::array();
  for (const PanelGaugeLayout& gauge : layout.gauges) gauges.push_back(gauge_entry(entries, gauge, path));
  json["gauges"] = std::move(gauges);

  const std::string text = document(json);
  // The same limit holds for reading, so a larger file could be saved but not opened again.
  if (text.size() > kMaxPanelFileBytes)
    throw PanelFileError(path + ": would be " + std::to_string(text.size()) + " bytes, more than a panel file may be (" +
                         std::to_string(kMaxPanelFileBytes) + ")");
  // Parsing also looks for the module files, so a save fails, with the disk untouched, when one of
  // them has gone.
  require_read_back(parse_panel_file(text, path), layout, path);
  return text;
}

PanelFileOrigin save_panel_file(const PanelFileOrigin& origin, const PanelLayout& layout, const PanelSaveOptions& options) {
  // The text is built and checked before the disk is compared, which leaves little time between
  // that comparison and the write.
  std::string text = panel_file_text(origin, layout, origin.path);
  if (!options.overwrite && panel_file_changed(origin))
    throw PanelFileChanged(origin.path + (origin.text ? ": changed on disk since it was loaded" : ": was made meanwhile") +
                           "; reload it, or overwrite it");
  write_whole(origin.path, text, options);
  return {origin.path, std::move(text)};
}

PanelFileOrigin save_panel_file_as(const PanelFileOrigin& origin, const PanelLayout& layout,
                                   const std::string& file_name, const PanelSaveOptions& options) {
  check_file_name(file_name);
  // The new file goes into the origin's folder, so relative module paths kept from the old text
  // still name the same files.
  const std::string path = (fs::path(origin.path).parent_path() / file_name).string();
  std::string text = panel_file_text(origin, layout, path);
  // The origin's own name gets no exception: when that file exists, saving under it here needs
  // overwrite too.
  if (!options.overwrite && something_at(path))
    throw PanelFileChanged(path + ": exists already; overwrite it, or choose another name");
  write_whole(path, text, options);
  return {path, std::move(text)};
}
