#pragma once
// What the workbench answers, as data taken under its lock. The request
// reading (workbench_request.h) writes each as the page reads it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/draw/pixel_box.h"
#include "host/feed/feed.h"
#include "host/inspect/module_file.h"
#include "host/inspect/static_module.h"
#include "host/run/element_state.h"
#include "host/run/flight_recording.h"
#include "host/run/panel.h"
#include "host/run/simulation_catalogue.h"
#include "host/workbench/event_log.h"
#include "host/workbench/flight_player.h"
#include "host/workbench/paint_history.h"
#include "host/workbench/variable_sources.h"
#include "host/workbench/variable_sweep.h"

// A simulator's feed as the panel sees it.
struct FeedView {
  FeedStatus status;
  FeedDescription description;
};

struct PanelAnswer {
  struct Gauge {
    std::string name;
    std::string module;  // the file's name
    PixelBox box;
    int own_width = 0, own_height = 0;
    bool emulated = false;
    std::optional<std::string> fault;
    // Its module file changed and the new one was refused: why; the old gauge runs on.
    std::optional<std::string> reload_refused;
    // On a fed panel, no variable it reads is the simulator's: it shows nothing the simulator drives.
    bool unfed = false;
  };
  std::string name;
  int width = 0, height = 0;
  std::uint32_t background = 0;  // 0xRRGGBB
  double cadence = 0;
  std::uint64_t paint = 0;
  std::uint64_t last_event = 0;
  std::vector<Gauge> gauges;
  std::optional<FeedView> feed;
  std::string file;      // the panel file, as saved to
  bool unsaved = false;  // the layout was edited since it was read or saved
};

struct VariablesAnswer {
  struct Reader {
    int gauge = 0;
    std::string gauge_name;
    std::string range_from;
  };
  struct Preset {
    int gauge = 0;
    std::string label;
    double value = 0;
  };
  struct Variable {
    std::uint32_t id = 0;
    const CatalogueVariable* known = nullptr;
    double value = 0, low = 0, high = 0;
    std::vector<Reader> readers;
    std::vector<Preset> presets;
    VariableSource source = VariableSource::Unfed;
  };
  std::vector<Variable> variables;  // by id
  std::optional<VariableSweep::Settings> sweep;
};

// A press, release or hover at a panel point.
struct ClickAnswer {
  Panel::Click click;
  std::string gauge_name;             // of the gauge under the point, if any
  std::optional<std::string> fault;   // its module's fault
  bool acted = true;                  // false for a hover: nothing was pressed
  std::optional<int> repeated;        // a release: the repeats its hold acted
  // A press whose key event a simulator's feed could not send: why. The host's
  // own simulation does not take it either: the simulator's values are the panel's.
  std::optional<std::string> not_sent;
};

struct FailuresAnswer {
  struct Element {
    int gauge = 0;
    std::string gauge_name;
    int element = 0;
    std::string kind;
    std::uint32_t response = 0;
    std::string response_name;
    std::string shown;
  };
  struct System {
    std::uint32_t system = 0;
    bool failed_here = false, failed_by_flight = false;
    bool failed_by_feed = false;  // the feed is lost, and serve --when-lost fail fails what it fed
    std::vector<Element> elements;
  };
  std::vector<System> systems;
};

struct ChangesAnswer {
  struct Box {
    PixelBox box;
    std::string data;  // base64
  };
  std::uint64_t paint = 0;
  int width = 0, height = 0;
  bool whole = false;
  PictureFormat format = PictureFormat::Png;
  std::vector<Box> boxes;
  std::optional<std::string> feed;  // the feed's state, without a feed none
  std::string source;
  std::uint64_t panel = 0;  // the panel's revision (panel_frame.h)
};

struct RecordsAnswer {
  std::optional<std::string> error;  // the module file could no longer be read
  std::shared_ptr<const ModuleFile> file;  // else it, read again, and its records
  std::optional<StaticModule> records;
  std::vector<ElementState> states;
  PixelBox panel_box;
  int own_width = 0, own_height = 0;
  std::optional<std::string> fault;
};

struct ModulesAnswer {
  struct Module {
    std::string name;
    bool on_panel = false;
  };
  std::vector<Module> modules;
};


