#pragma once
// Panel files written by a test into its process's scratch folder, and the
// default panel as the tests run it.
#include <string>

// Writes the JSON text to a file of that name in the scratch folder; returns its path.
std::string write_panel_file(const std::string& name, const std::string& json);

// A gauge entry of a panel file; no size keeps the gauge's own.
std::string gauge_entry(const std::string& module, const std::string& gauge, int x, int y, int width = 0,
                        int height = 0);
// A copy of a module file under another name in the scratch folder, for a panel
// that shows a gauge twice: a panel loads each module file once.
std::string module_copy(const std::string& module, const std::string& name);

// What a panel file says beside its size and gauges; no cadence keeps the panel's default.
struct PanelFileFields {
  std::string name = "test";
  std::string background = "#202428";
  double cadence = 0;
};

// A whole panel file's text with the given gauge entries.
std::string panel_json(int width, int height, const std::string& gauges, const PanelFileFields& fields = {});

struct PanelLayout;

// The default panel (panels/default.json) over this build's native modules.
PanelLayout default_panel();
