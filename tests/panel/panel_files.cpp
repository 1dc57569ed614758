/*
 * Builds panel file JSON by joining strings and puts files into the scratch folder for the panel
 * tests. Entries from gauge_entry are joined with commas by the caller, wrapped by panel_json and
 * written by write_panel_file. Nothing is validated or escaped, so tests can write faulty values.
 */
#include "tests/panel/panel_files.h"

#include <filesystem>
#include <sstream>

#include "tests/support/scratch_folder.h"

std::string write_panel_file(const std::string& name, const std::string& json) {
  return write_scratch_file(name, json);
}

std::string module_copy(const std::string& module, const std::string& name) {
  const std::string copy = scratch_path(name);
  std::filesystem::copy_file(module, copy, std::filesystem::copy_options::overwrite_existing);
  return copy;
}

std::string gauge_entry(const std::string& module, const std::string& gauge, int x, int y, int width, int height) {
  std::string entry = "{\"module\": \"" + module + "\", \"gauge\": \"" + gauge + "\", \"position\": [" +
                      std::to_string(x) + ", " + std::to_string(y) + "]";
  // Width alone decides: with 0 the height is ignored, while a negative width is written out for
  // the refusal tests.
  if (width != 0) entry += ", \"size\": [" + std::to_string(width) + ", " + std::to_string(height) + "]";
  return entry + "}";
}

std::string panel_json(int width, int height, const std::string& gauges, const PanelFileFields& fields) {
  std::ostringstream cadence;
  if (fields.cadence != 0) cadence << "\"cadence\": " << fields.cadence << ", ";
  return "{\"name\": \"" + fields.name + "\", \"size\": [" + std::to_string(width) + ", " + std::to_string(height) +
         "], \"background\": \"" + fields.background + "\", " + cadence.str() + "\"gauges\": [" + gauges + "]}";
}
