// Reading a panel file: its JSON form, checked entry by entry.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

#include "host/inspect/bounded_file.h"
#include "host/inspect/record_limits.h"
#include "host/inspect/same_file.h"
#include "host/run/panel.h"
#include "host/run/panel_rules.h"

namespace {

// A panel file as JSON, its keys in the order the file gives them.
using PanelJson = nlohmann::ordered_json;

// Turns one file's text into a layout, or throws at the first fault it meets. The path starts the
// error messages and is the base for relative module paths, so it matters even when the text comes
// from memory, as it does when a save is read back.
class PanelFileReader {
 public:
  explicit PanelFileReader(const std::string& path) : path_(path) {}

  PanelLayout parse(const std::string& contents) {
    PanelJson json;
    try {
      json = PanelJson::parse(contents);
    } catch (const PanelJson::exception& e) {  // a syntax error, or a number past what a double holds
      refuse(std::string("is no JSON: ") + e.what());
    }
    if (!json.is_object()) refuse("is no JSON object");
    PanelLayout layout;
    layout.source = path_;
    layout.name = text(json, "name", path_);
    read_pair(json, "size", path_, PanelPair::size, layout.width, layout.height);
    check_panel_pixels(path_, layout.width, layout.height);
    layout.background = read_panel_colour(path_, text(json, "background", path_));
    // Left out, the cadence stays at the layout's default of 18.
    if (json.contains("cadence")) {
      const PanelJson& cadence = json["cadence"];
      if (!cadence.is_number() || !(cadence.get<double>() >= kMinCadence && cadence.get<double>() <= kMaxCadence))
        refuse(path_, "\"cadence\" must be updates a second, from " + number_text(kMinCadence) + " to " +
                          number_text(kMaxCadence));
      layout.cadence = cadence.get<double>();
    }
    if (!json.contains("gauges") || !json["gauges"].is_array()) refuse(path_, "\"gauges\" must be a list");
    const PanelJson& gauges = json["gauges"];
    // The count is checked before the entries, since each entry costs a look at the disk and a
    // comparison with all those before it.
    check_panel_gauge_count(path_, gauges.size());
    for (std::size_t i = 0; i < gauges.size(); ++i) {
      layout.gauges.push_back(gauge(gauges[i], i));
      // A module file once on a panel: a library loaded twice by Windows is one, its data shared by both gauges.
      for (std::size_t j = 0; j < i; ++j)
        if (same_file(layout.gauges[j].module, layout.gauges[i].module))
          refuse(panel_gauge_label(layout, i),
                 "loads the module file of " + gauge_label(j, layout.gauges[j].gauge) + " again (" +
                     layout.gauges[i].module + ")");
    }
    return layout;
  }

 private:
  [[noreturn]] void refuse(const std::string& why) const { throw PanelFileError(path_ + ": " + why); }
  // A stream writes 18.0 as 18, where std::to_string would put 18.000000 into the message.
  static std::string number_text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  }
  [[noreturn]] void refuse(const std::string& where, const std::string& why) const {
    throw PanelFileError(where + ": " + why);
  }

  // The where text starts the message: the file, or the file and the gauge entry. The key is
  // looked for first because reading a missing key of a const JSON object is undefined.
  std::string text(const PanelJson& json, const char* key, const std::string& where) const {
    if (!json.contains(key)) refuse(where, std::string("\"") + key + "\" is missing");
    if (!json[key].is_string()) refuse(where, std::string("\"") + key + "\" must be a text");
    const std::string value = json[key].get<std::string>();
    check_panel_text(where, key, value);
    return value;
  }

  // A pair of integers [A, B].
  void read_pair(const PanelJson& json, const char* key, const std::string& where, PanelPair kind, int& a, int& b) const {
    if (!json.contains(key)) refuse(where, std::string("\"") + key + "\" is missing");
    const PanelJson& pair = json[key];
    // A number written with a point or an exponent is held as floating, so 640.0 is refused just
    // as 640.5 is.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
      refuse(where, panel_pair_form(key, kind));
    // A number past what a long long holds reads as its nearest; it is refused as out of bounds all the same.
    const long long first = pair[0].get<long long>(), second = pair[1].get<long long>();
    // The bounds are checked before narrowing: 4294967936 would otherwise turn into 640 as an int.
    // The outputs are written once both numbers have passed.
    check_panel_pair(where, key, kind, first, second);
    a = int(first);
    b = int(second);
  }

  // Messages count gauges from 1. They name the entry by number until its gauge name has been
  // read, and by its label after that.
  PanelGaugeLayout gauge(const PanelJson& json, std::size_t index) const {
    std::string where = path_ + ": gauge " + std::to_string(index + 1);
    if (!json.is_object()) refuse(where, "is no JSON object");
    PanelGaugeLayout gauge;
    gauge.gauge = text(json, "gauge", where);
    where = path_ + ": " + gauge_label(index, gauge.gauge);
    // The layout keeps the resolved path, not the text of the entry. The saving code resolves an
    // entry in the same way to find the gauge it belongs to.
    gauge.module = panel_module_path(path_, text(json, "module", where));
    if (!std::filesystem::is_regular_file(gauge.module)) refuse(where, "no module file " + gauge.module);
    read_pair(json, "position", where, PanelPair::position, gauge.x, gauge.y);
    gauge.size_given = json.contains("size");
    // Without a size, width and height stay 0, and Panel fills them in from the background once
    // the module is loaded.
    if (gauge.size_given) read_pair(json, "size", where, PanelPair::size, gauge.width, gauge.height);
    return gauge;
  }

  std::string path_;
};

}  // namespace

// Works on the text of the paths alone: "panels/main.json" with "../gauges/EPR.gau" gives
// "gauges/EPR.gau". When the panel path has no folder, the result stays relative to the working
// directory.
std::string panel_module_path(const std::string& panel_path, const std::string& module) {
  const std::filesystem::path written = module;
  return (written.is_absolute() ? written : std::filesystem::path(panel_path).parent_path() / written)
      .lexically_normal()
      .string();
}

// Failing reads come out as PanelFileError, which panel_file_changed relies on to count an
// unreadable file as changed.
std::string read_panel_text(const std::string& path) {
  try {
    return read_bounded_text_file(path, kMaxPanelFileBytes);
  } catch (const FileReadError& e) {
    throw PanelFileError(path + ": " + e.what());
  }
}

PanelLayout read_panel_file(const std::string& path) { return parse_panel_file(read_panel_text(path), path); }

PanelLayout parse_panel_file(const std::string& text, const std::string& path) { return PanelFileReader(path).parse(text); }
