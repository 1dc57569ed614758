#pragma once
// The workbench: a panel kept live for the page that shows it. It runs the
// panel's rounds at its cadence, takes the page's mouse presses and releases
// (repeating a held region as the host's mouse model says), sets variables,
// fails systems, plays a recorded flight or sweeps a variable, logs what the
// gauges do, and hands out the panel's picture, whole or as the boxes that
// changed since a paint the page has.
//
// Every call is safe from any thread: one mutex guards the panel (and every
// panel over the same shared simulation). Calls throw
// WorkbenchError, carrying an HTTP status, for a request it cannot honour.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/feed/feed.h"
#include "host/run/panel.h"
#include "host/workbench/event_log.h"
#include "host/workbench/flight_player.h"
#include "host/workbench/gauge_variables.h"
#include "host/workbench/hold_repeater.h"
#include "host/workbench/panel_pictures.h"
#include "host/workbench/variable_sweep.h"
#include "host/workbench/workbench_answers.h"
#include "host/workbench/workbench_error.h"

// One aircraft's simulation under the workbenches of several panels, and the
// lock each of them takes: the flight instruments on one screen, the engine's
// on another.
class Workbench;
struct SharedSimulation {
  Simulation simulation;
  std::mutex mutex;
  std::vector<const Workbench*> panels;  // each workbench over it, while it lives
};

struct WorkbenchOptions {
  std::string panel_path;
  std::string modules_dir;  // the only folder modules may be added from; empty: none
  std::string flight_path;  // a recorded flight for the timeline; empty: none
  // A live simulator's feed, which outlives the workbench; null: none. Each
  // round takes its newest record, and the gauges' key events go to it.
  Feed* feed = nullptr;
  // The simulation the panel shares with others, which outlives the workbench; null: its own.
  SharedSimulation* shared = nullptr;
};

// The folder the page adds modules from when none is given: the folder of the
// panel's first module, else the panel's own folder; absolute, so a panel named
// by a bare file name finds the modules beside it.
std::string default_modules_folder(const std::string& panel_path, const PanelLayout& layout);

class Workbench {
 public:
  // Throws PanelFileError (also for a module file another panel over the
  // shared simulation shows), ModuleError or FlightRecordingError.
  explicit Workbench(const WorkbenchOptions& options);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  double cadence() const;
  // One round: the flight or sweep, held regions' repeats, every gauge's update,
  // generate and draw; a gauge whose module faults stops, the others go on.
  // Ends by showing the frame the round left to the panel's pictures; nothing
  // is painted here. The round's number, from 1.
  std::uint64_t tick();

  PanelAnswer panel();
  VariablesAnswer variables();
  void set_variable(std::uint32_t id, double value);
  // A press and its release, from the page named (any text of the page's own,
  // empty for a client that names none): a region held repeats until that
  // page lets go, whatever other pages press and release meanwhile.
  ClickAnswer press(int x, int y, const std::string& page = "");
  ClickAnswer release(int x, int y, const std::string& page = "");
  ClickAnswer hover(int x, int y);
  FailuresAnswer failures();
  FailuresAnswer set_failure(std::uint32_t system, bool failed);
  EventsAnswer events(std::uint64_t since, int gauge);
  // The boxes the painter changed after its paint `since`, each with its
  // picture; the whole panel when `since` is too old to tell. At a scale, the
  // panel drawn that many times its size (panel_pictures.h: at the nearest
  // scale in use while as many as may be are).
  ChangesAnswer changes(std::uint64_t since, PictureFormat format, double scale = 1);
  std::string picture(PictureFormat format, double scale = 1);
  // The panel's pictures at a scale, painted from the rounds' latest frame on
  // whichever thread asks. Throws WorkbenchError (400) for a scale the panel
  // cannot be drawn at.
  std::shared_ptr<ScaleLane> lane(double scale);
  RecordsAnswer records(int gauge);
  std::string bitmap(int gauge, std::int32_t id);
  ModulesAnswer modules();
  PanelAnswer add_module(const std::string& name);
  FlightAnswer flight();
  FlightAnswer play_flight(bool playing);
  FlightAnswer seek_flight(double time);
  void sweep(const VariableSweep::Settings& settings);
  void stop_sweep();

 private:
  void build(const PanelLayout& layout);
  void add_module_locked(const std::string& name);
  // Takes the gauges' traces into the log, and a fault the first time a gauge shows it.
  void harvest();
  bool faulted(int gauge) const;
  const Panel::Gauge& gauge_at(int index) const;
  // Shows the panel as it is now to its pictures. Under the lock.
  void show_frame();
  void apply_failures();
  // Lets go of the page's hold where it was pressed; the repeats it acted.
  int end_hold(const std::string& page);
  void end_holds();
  PanelAnswer panel_locked();
  std::string source() const;
  FlightAnswer flight_locked() const;
  FailuresAnswer failures_locked() const;
  std::set<std::uint32_t> known_systems() const;
  bool is_read(std::uint32_t id) const;
  // The gauge of another panel over the shared simulation that shows the module file. Under the lock.
  struct ShownElsewhere {
    std::string panel, gauge;
  };
  std::optional<ShownElsewhere> shown_elsewhere(const std::string& module) const;
  ClickAnswer click_answer(const Panel::Click& click) const;

  WorkbenchOptions options_;
  std::mutex own_mutex_;
  std::mutex& mutex_;
  PanelLayout layout_;
  std::unique_ptr<Panel> panel_;
  std::vector<std::vector<GaugeVariable>> variables_;  // by gauge
  std::vector<bool> logged_faults_;                     // by gauge: its fault is in the log
  std::set<std::uint32_t> failed_;                     // systems failed from the page
  EventLog log_;
  std::map<std::string, HoldRepeater> holds_;  // by page, each holding a region that repeats
  VariableSweep sweep_;
  std::optional<FlightPlayer> flight_;
  std::uint64_t build_ = 0;  // counts the panel's builds: a page's paint of an old one gets the whole new one
  std::uint64_t rounds_ = 0;
  PanelPictures pictures_;
};
