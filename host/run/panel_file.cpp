// Reading a panel file: its JSON form, checked entry by entry.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

#include "host/inspect/bounded_file.h"
#include "host/inspect/record_limits.h"
#include "host/run/panel.h"

namespace {

using Json = nlohmann::json;

// Both functions at the end of the file build one reader for one call. A bad entry ends the
// reading through refuse(), which throws PanelFileError, so a file with two mistakes reports only
// the first one found.
class PanelFileReader {
 public:
  explicit PanelFileReader(const std::string& path) : path_(path) {}

  PanelLayout read() {
    std::string contents;
    try {
      contents = read_bounded_text_file(path_, kMaxPanelFileBytes);
    } catch (const FileReadError& e) {
      // refuse() does not return, so past the catch `contents` has been filled. The FileReadError
      // goes on as a PanelFileError with the path in front.
      refuse(e.what());
    }
    return parse(contents);
  }

  // Takes the text from read() or straight from parse_panel_file(); from here on the disk is
  // touched only to look up the module files the gauges name.
  PanelLayout parse(const std::string& contents) {
    Json json;
    try {
      json = Json::parse(contents);
    } catch (const Json::exception& e) {  // a syntax error, or a number past what a double holds
      refuse(std::string("is no JSON: ") + e.what());
    }
    if (!json.is_object()) refuse("is no JSON object");
    PanelLayout layout;
    layout.source = path_;
    layout.name = text(json, "name", path_);
    read_size(json, "size", path_, layout.width, layout.height);
    // Limits on the sides do not limit the area: two sides of 100000 make 10000000000 pixels,
    // which is past a 32-bit int, so the product is taken in 64 bits.
    if (std::int64_t(layout.width) * layout.height > kMaxPanelPixels)
      refuse(path_, "\"size\" holds " + std::to_string(std::int64_t(layout.width) * layout.height) +
                        " pixels, more than " + std::to_string(kMaxPanelPixels));
    layout.background = colour(json, path_);
    // Optional: without the key, layout.cadence keeps the value PanelLayout starts with.
    // contains() comes first because [] on this non-const object would add a missing key as null.
    if (json.contains("cadence")) {
      const Json& cadence = json["cadence"];
      if (!cadence.is_number() || !(cadence.get<double>() >= kMinCadence && cadence.get<double>() <= kMaxCadence))
        refuse(path_, "\"cadence\" must be updates a second, from " + number_text(kMinCadence) + " to " +
                          number_text(kMaxCadence));
      layout.cadence = cadence.get<double>();
    }
    if (!json.contains("gauges") || !json["gauges"].is_array()) refuse(path_, "\"gauges\" must be a list");
    const Json& gauges = json["gauges"];
    // Checked before the loop, so a list that is too long is refused before a module file is
    // looked up.
    if (gauges.size() > kMaxPanelGauges)
      refuse(path_, "\"gauges\" lists " + std::to_string(gauges.size()) + " gauges, more than " +
                        std::to_string(kMaxPanelGauges));
    for (std::size_t i = 0; i < gauges.size(); ++i) {
      // Appended first, because the comparison below reads both gauges out of layout.gauges.
      // equivalent() needs files that exist, which gauge() has checked; it compares the files
      // themselves, so two spellings of a path, or a link, count as the same module.
      layout.gauges.push_back(gauge(gauges[i], i));
      // A module file once on a panel: a library loaded twice by the system would share its data.
      for (std::size_t j = 0; j < i; ++j)
        if (std::filesystem::equivalent(layout.gauges[j].module, layout.gauges[i].module))
          refuse(path_ + ": " + gauge_label(layout.gauges[i], i),
                 "loads the module file of " + gauge_label(layout.gauges[j], j) + " again (" + layout.gauges[i].module + ")");
    }
    return layout;
  }

 private:
  [[noreturn]] void refuse(const std::string& why) const { throw PanelFileError(path_ + ": " + why); }
  // Counts from 1 for the reader of the message: index 0 with the name fuel gives: gauge 1
  // ("fuel").
  static std::string gauge_label(const PanelGaugeLayout& gauge, std::size_t index) {
    return "gauge " + std::to_string(index + 1) + " (\"" + gauge.gauge + "\")";
  }
  // A stream drops trailing zeros: 0.5 stays "0.5", where std::to_string would write "0.500000".
  static std::string number_text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  }
  [[noreturn]] void refuse(const std::string& where, const std::string& why) const {
    throw PanelFileError(where + ": " + why);
  }

  std::string text(const Json& json, const char* key, const std::string& where) const {
    // `json` is const here, and [] with a missing key is undefined on a const object, so this test
    // has to come first.
    if (!json.contains(key)) refuse(where, std::string("\"") + key + "\" is missing");
    if (!json[key].is_string() || json[key].get<std::string>().empty())
      refuse(where, std::string("\"") + key + "\" must be a text");
    return json[key].get<std::string>();
  }

  // A pair of integers [A, B]; positive for a size.
  void read_pair(const Json& json, const char* key, const std::string& where, bool size, int& a, int& b) const {
    const char* form = size ? "must be [width, height], positive integers" : "must be [x, y], integers";
    if (!json.contains(key)) refuse(where, std::string("\"") + key + "\" is missing");
    const Json& pair = json[key];
    // The order matters: the two items are looked at only once the value is known to be an array
    // of two. 2.0 is refused as well, since the parser keeps it as a floating-point number.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
      refuse(where, std::string("\"") + key + "\" " + form);
    // Compared as long long and narrowed only afterwards: 4294967297 is refused here, while a
    // 32-bit int would have turned it into 1.
    const long long first = pair[0].get<long long>(), second = pair[1].get<long long>();
    // A position may be negative, which puts a gauge partly or wholly past the left or top edge; a
    // size starts at 1.
    const long long low = size ? 1 : -100000;
    if (first < low || second < low || first > 100000 || second > 100000)
      refuse(where, std::string("\"") + key + "\" " + form + " up to 100000");
    a = int(first);
    b = int(second);
  }
  void read_size(const Json& json, const char* key, const std::string& where, int& w, int& h) const {
    read_pair(json, key, where, true, w, h);
  }

  // Packs the colour with red in the highest of the three bytes: "#FF8000" becomes 0xFF8000.
  std::uint32_t colour(const Json& json, const std::string& where) const {
    const std::string value = text(json, "background", where);
    std::size_t used = 0;
    unsigned long rgb = 0;
    try {
      if (value.size() == 7 && value[0] == '#') rgb = std::stoul(value.substr(1), &used, 16);
    } catch (const std::exception&) {
      used = 0;
    }
    // `used` is the number of characters stoul took. It stays 0 for a wrong length or a missing #,
    // and is reset to 0 when stoul throws; "#12G456" stops after two. One test thus refuses them
    // all.
    if (used != 6) refuse(where, "\"background\" must be a colour \"#RRGGBB\", not \"" + value + "\"");
    return std::uint32_t(rgb);
  }

  PanelGaugeLayout gauge(const Json& json, std::size_t index) const {
    // Until the gauge's name is read, messages can give only its number; after that `where`
    // carries the full label.
    std::string where = path_ + ": gauge " + std::to_string(index + 1);
    if (!json.is_object()) refuse(where, "is no JSON object");
    PanelGaugeLayout gauge;
    gauge.gauge = text(json, "gauge", where);
    where = path_ + ": " + gauge_label(gauge, index);
    // A relative module path starts at the panel file's directory, not the working directory:
    // "../modules/a.dll" in "panels/main.json" becomes "modules/a.dll". An absolute path is only
    // normalized.
    const std::filesystem::path module = text(json, "module", where);
    gauge.module = (module.is_absolute() ? module : std::filesystem::path(path_).parent_path() / module)
                       .lexically_normal()
                       .string();
    if (!std::filesystem::is_regular_file(gauge.module)) refuse(where, "no module file " + gauge.module);
    read_pair(json, "position", where, false, gauge.x, gauge.y);
    // Optional: without it, width and height keep the values PanelGaugeLayout starts with.
    if (json.contains("size")) read_size(json, "size", where, gauge.width, gauge.height);
    return gauge;
  }

  // Serves as the file read() opens, the start of the messages and the base of relative module
  // paths.
  std::string path_;
};

}  // namespace

PanelLayout read_panel_file(const std::string& path) { return PanelFileReader(path).read(); }

// `path` is not opened here, but it still has to be the panel's place, since relative modules are
// looked up from its directory.
PanelLayout parse_panel_file(const std::string& text, const std::string& path) { return PanelFileReader(path).parse(text); }
