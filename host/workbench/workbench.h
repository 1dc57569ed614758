#pragma once
// The workbench: a panel kept live for the pages that show it. It runs the
// panel's rounds at its cadence on a clock of its own, and hands each of its
// jobs to a part: the panel built and built again (live_panel.h), the modules
// folder (module_folder.h), the variables and their presets
// (variable_presets.h) and sweep, the failures (panel_failures.h), the event
// log, the pages' presses and holds (panel_mouse.h), a recorded flight, the
// simulator's feed (panel_feed.h), the simulation other panels share
// (shared_simulation.h), what the page inspects of a gauge (gauge_records.h),
// and the panel's pictures at every scale in use (panel_pictures.h).
//
// Every call is safe from any thread: one mutex, the shared simulation's,
// guards the panel and every panel over that simulation. A call throws
// WorkbenchError for what it cannot honour.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/feed/feed.h"
#include "host/workbench/event_log.h"
#include "host/workbench/flight_player.h"
#include "host/workbench/live_panel.h"
#include "host/workbench/module_folder.h"
#include "host/workbench/module_reloads.h"
#include "host/workbench/panel_failures.h"
#include "host/workbench/panel_feed.h"
#include "host/workbench/panel_design.h"
#include "host/workbench/panel_mouse.h"
#include "host/workbench/panel_pictures.h"
#include "host/workbench/panel_sources.h"
#include "host/workbench/round_clock.h"
#include "host/workbench/shared_simulation.h"
#include "host/workbench/variable_sweep.h"
#include "host/workbench/workbench_answers.h"
#include "host/workbench/workbench_error.h"

struct WorkbenchOptions {
  std::string panel_path;
  std::string modules_dir;  // the only folder modules may be added from; empty: none
  std::string flight_path;  // a recorded flight for the timeline; empty: none
  // A live simulator's feed, which outlives the workbench; null: none. Each
  // round takes its newest record, and the gauges' key events go to it.
  Feed* feed = nullptr;
  // The simulation the panel shares with others, which outlives the workbench; null: its own.
  SharedSimulation* shared = nullptr;
  // A new panel of no gauges, to be saved at panel_path, where no file is yet; none: read panel_path.
  std::optional<NewPanel> new_panel;
  // Each module file watched: a gauge whose module changes is loaded again in its place.
  bool watch = false;
  // What a lost feed does to the gauges it fed: hold their last values, or
  // also fail the systems their failure records name, until records come again.
  enum class WhenLost { Hold, Fail };
  WhenLost when_lost = WhenLost::Hold;
};

class Workbench {
 public:
  // Throws PanelFileError (also for a module file another panel over the
  // shared simulation shows), ModuleError or FlightRecordingError.
  explicit Workbench(const WorkbenchOptions& options);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  // The rounds at the panel's cadence, on a thread of their own, until stopped
  // (at the latest when the workbench ends). A round late by more than a
  // second starts the count afresh.
  void start_rounds();
  void stop_rounds();
  // One round: the feed's newest record, the flight or sweep, held regions'
  // repeats, every gauge's update, generate and draw; a gauge whose module
  // faults stops, the others go on. It ends by showing the frame it left to
  // the pictures; nothing is painted here. The round's number, from 1.
  std::uint64_t run_round();

  PanelAnswer panel();
  VariablesAnswer variables();
  void set_variable(std::uint32_t id, double value);
  // Runs a variable from end to end and back; none: stops the sweep.
  void sweep(const std::optional<VariableSweep::Settings>& settings);
  // A press, release or hover at a panel point from the page named (any text
  // of the page's own, empty for a client that names none): a region held
  // repeats until that page lets go, whatever other pages do meanwhile.
  ClickAnswer mouse(MouseAction action, int x, int y, const std::string& page = "");
  FailuresAnswer failures();
  FailuresAnswer set_failure(std::uint32_t system, bool failed);
  // The log's entries after `since`, of one gauge or (-1) all, at most kEventsPerRequest.
  EventsAnswer events(std::uint64_t since, int gauge);
  // Painted from the rounds' latest frame on whichever thread asks, never under the lock.
  PanelPictures& pictures() { return pictures_; }
  RecordsAnswer records(int gauge);
  // The gauge's bitmap as PNG.
  std::string bitmap(int gauge, std::int32_t id);
  ModulesAnswer modules();
  // Adds a module of the folder in the first free place; the panel is loaded
  // again with it, keeping the simulation's variables and the failed systems.
  // Refused while a module of the panel would not load again, or its new file
  // was refused (module_reloads.h): the running panel stays.
  PanelAnswer add_module(const std::string& name);
  FlightAnswer flight();
  FlightAnswer control_flight(const FlightCommand& command);
  // The designer's steps: one edit of the layout, the gauges running on in
  // their new places; the layout saved to the panel's file (or a new one
  // beside it), answering its path; the layout read again from the file,
  // refused as an addition is, or when the panel cannot show it.
  PanelAnswer edit_layout(const LayoutEdit& edit);
  std::string save_layout(const PanelSave& save);
  PanelAnswer reload_layout();

 private:
  // Under the lock, each below.
  void check_rebuild(const std::string& why) const;
  void rebuild(const PanelLayout& layout, const std::string& why);
  void relayout(const PanelLayout& layout);
  // A watched module changed: its gauge loaded again, or marked with why not. On the watcher's thread.
  void module_changed(const std::string& path);
  void built();
  // `feed`: its status, taken once a round after its record is applied; none without a feed.
  void show_frame(const std::optional<FeedStatus>& feed);
  const Panel::Gauge& gauge_at(int index) const;
  ClickAnswer click_answer(const Panel::Click& click) const;
  PanelAnswer panel_locked();
  const FlightPlayer* playing_flight() const { return flight_ ? &*flight_ : nullptr; }


  WorkbenchOptions options_;
  std::unique_ptr<SharedSimulation> own_simulation_;
  SharedSimulation& shared_;
  std::mutex& mutex_;
  PanelFeed feed_;
  ModuleFolder folder_;
  PanelDesign design_;
  bool unsaved_ = false;  // the layout was edited since it was read or saved
  PanelSources sources_;
  ModuleReloads reloads_;
  std::optional<FlightPlayer> flight_;
  std::unique_ptr<LivePanel> live_;
  PanelFailures failures_;
  EventLog log_;
  PanelMouse mouse_;
  VariableSweep sweep_;
  std::uint64_t rounds_ = 0;
  std::uint64_t modules_listed_ = 0;  // counts the modules folder's changes
  PanelRevision revision_;
  std::shared_ptr<const PanelState> state_;  // as the last frame showed it
  std::uint64_t state_number_ = 0;
  PanelPictures pictures_;
  std::unique_ptr<RoundClock> clock_;  // last: its rounds use the rest
};
