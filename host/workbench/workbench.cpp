/*
 * Runs a live panel in rounds and answers requests about it, both under the mutex that belongs to
 * the simulation. A round applies the feed, the flight, the sweep and the held presses, runs the
 * gauges, and hands a snapshot to pictures_, from which painting is done outside the lock. Changes
 * to the layout go through rebuild or relayout; both end in built(), which joins the gauges to the
 * feed, the failures and the log and shows a frame. Helpers such as built and show_frame expect
 * the lock held; the mutex is not recursive, so a public method must let go before it calls
 * panel().
 */
#include "host/workbench/workbench.h"

#include <filesystem>

#include "host/run/panel_placement.h"
#include "host/workbench/gauge_records.h"
#include "host/workbench/variable_presets.h"

namespace {

std::unique_ptr<SharedSimulation> own_unless_shared(const WorkbenchOptions& options) {
  return options.shared != nullptr ? nullptr : std::make_unique<SharedSimulation>();
}

}  // namespace

// Members are built in the header's order, which this list relies on: own_simulation_ must exist
// before shared_ binds to it, shared_ before mutex_ is taken from it, and feed_ before sources_.
Workbench::Workbench(const WorkbenchOptions& options)
    : options_(options), own_simulation_(own_unless_shared(options)),
      shared_(options.shared != nullptr ? *options.shared : *own_simulation_), mutex_(shared_.mutex()),
      feed_(options.feed), folder_(options.modules_dir), design_(options.panel_path, options.new_panel),
      sources_(feed_),
      reloads_(options.watch, options.modules_dir, [this](const std::string& path) { module_changed(path); },
               [this] {
                 // The count goes out with the next frame's state, which is how pages learn that
                 // the folder changed.
                 const std::lock_guard listed(mutex_);
                 ++modules_listed_;
               }) {
  if (!options_.flight_path.empty())
    flight_.emplace(read_flight_recording(options_.flight_path),
                    std::filesystem::path(options_.flight_path).filename().string());
  const PanelLayout layout = design_.first_layout();
  // Held from the refusal through built(), which makes this layout known to the shared simulation,
  // so no other panel over it can take the same module file in between.
  const std::lock_guard lock(mutex_);
  shared_.refuse_layout(layout, options_.panel_path, this);
  live_ = std::make_unique<LivePanel>(layout, shared_.simulation());
  built();
}

// The watcher and the clock are stopped before the lock is taken: their callbacks lock the same
// mutex, so waiting here for one to finish while holding it would never end.
Workbench::~Workbench() {
  reloads_.stop();
  stop_rounds();
  const std::lock_guard lock(mutex_);
  shared_.forget(this);
}

// A second call while the clock exists does nothing.
void Workbench::start_rounds() {
  if (!clock_) clock_ = std::make_unique<RoundClock>(live_->layout().cadence, [this] { run_round(); });
}

void Workbench::stop_rounds() { clock_.reset(); }

// After every build: the new gauges meet the feed, the failures, the log and the pages.
void Workbench::built() {
  Panel& panel = live_->panel();
  shared_.show(this, panel.layout());
  reloads_.watch(panel.layout());
  feed_.connect(panel.simulation());
  // playing_flight() is null only when no flight was given; a paused flight is passed on as well,
  // here and in the other calls.
  failures_.apply(panel, playing_flight());
  failures_.forget();
  log_.forget_faults();
  log_.harvest(panel);
  // Last, because the state it publishes includes the failures applied and the log's last number
  // after the harvest above.
  show_frame(feed_.status());
}

// The holds are let go while the old gauges still exist. If the build fails, the panel kept is
// joined up again and the error goes on to the caller, which therefore skips its own later steps,
// such as marking the layout unsaved.
void Workbench::rebuild(const PanelLayout& layout, const std::string& why) {
  mouse_.release_all(live_->panel());
  try {
    live_->rebuild(layout, why);
  } catch (...) {
    built();  // the panel as it was
    throw;
  }
  built();
}

// The panel is loaded again, its own modules first unloaded: each must still
// load, and none may be one whose new file was refused while its gauge runs
// the bytes before, or the running panel stays.
void Workbench::check_rebuild(const std::string& why) const {
  for (const Panel::Gauge& g : live_->panel().gauges())
    if (const std::optional<std::string> refusal = reloads_.refusal(g.layout.module))
      throw WorkbenchError(WorkbenchError::Kind::Refused, why + ": the panel's module " + g.layout.module +
                                                              " was refused (" + *refusal +
                                                              "); its gauge runs on as it was until a good file comes");
  live_->check_modules(why);
}

void Workbench::show_frame(const std::optional<FeedStatus>& feed) {
  Panel& panel = live_->panel();
  const VariableSourcing sources = sources_.now(feed ? &*feed : nullptr, sweep_, playing_flight());
  PanelState state{{}, sweep_.settings(), failures_.shown(panel, playing_flight()), std::nullopt, log_.last(),
                   modules_listed_};
  // Only the variables the panel's gauges read are listed, each with its value and source at this
  // moment.
  for (const std::uint32_t id : live_->read_ids())
    state.values.push_back({id, panel.simulation().get(id), source_of(id, sources)});
  std::size_t faults = 0;
  for (const Panel::Gauge& g : panel.gauges()) faults += g.fault ? 1 : 0;
  // The unfed marks handed over here are the ones panel_locked later asks for by gauge index, so a
  // frame must be shown after a build before the panel is described; built() sees to that.
  const std::uint64_t revision = revision_.note(live_->builds(), faults, reloads_.refusals_changed(),
                                                PanelSources::unfed(*live_, state.values, feed.has_value()));
  if (flight_) state.flight = PanelState::Flight{flight_->time(), flight_->playing()};
  // An unchanged state keeps its object and its number, so a rise in the number means something
  // differs. A changed state gets a new object instead of an edit, since earlier frames may still
  // share the old one.
  if (!state_ || !same_state(*state_, state)) {
    state_ = std::make_shared<const PanelState>(std::move(state));
    ++state_number_;
  }
  std::optional<std::string> feed_state;
  if (feed) feed_state = feed_state_text(feed->state);
  // The feed's state comes first, even while a flight plays. Without a feed, a playing flight
  // reads as replaying, and a paused one as manual.
  const std::string source = feed_state ? *feed_state : flight_ && flight_->playing() ? kReplayingSource : kManualSource;
  // The snapshot is made here, under the lock, so that painting from it needs no access to the
  // running panel.
  pictures_.show({std::make_shared<const PanelSnapshot>(panel), live_->builds(), rounds_, source, feed_state, revision,
                  state_, state_number_});
}

// The reference points into the live panel: use it only under the lock and before any rebuild or
// relayout.
const Panel::Gauge& Workbench::gauge_at(int index) const {
  const auto& gauges = live_->panel().gauges();
  if (index < 0 || std::size_t(index) >= gauges.size())
    throw WorkbenchError(WorkbenchError::Kind::NotFound, "no gauge " + std::to_string(index) + " on the panel");
  return gauges[std::size_t(index)];
}

std::uint64_t Workbench::run_round() {
  const std::lock_guard lock(mutex_);
  Panel& panel = live_->panel();
  ++rounds_;
  // Time in a round is nominal: a cadence of 20 gives 0.05 s, however late the round really runs.
  const double step = 1.0 / panel.layout().cadence;
  // The simulator's record first: a flight or a sweep the page runs sets its variables over it.
  feed_.apply(panel.simulation());
  // Taken once, after the record is applied, and used again for the frame below, so the failures
  // and the frame judge the feed by the same status.
  const std::optional<FeedStatus> feed = feed_.status();
  if (options_.when_lost == WorkbenchOptions::WhenLost::Fail)
    if (failures_.set_lost(sources_.lost_systems(*live_, feed ? &*feed : nullptr))) failures_.apply(panel, playing_flight());
  // A flight can fail systems as its time moves on, so the failures are applied again after each
  // of its steps.
  if (flight_ && flight_->playing()) {
    flight_->run_round(step, panel.simulation());
    failures_.apply(panel, playing_flight());
  }
  // After the flight, so a sweep wins when both set the same variable. Both come before the gauges
  // run, which then draw this round's values.
  sweep_.run_round(step, panel.simulation());
  mouse_.run_round(panel);
  panel.run_rounds(1);
  log_.harvest(panel);
  show_frame(feed);
  return rounds_;
}

PanelAnswer Workbench::panel_locked() {
  const PanelLayout& layout = live_->layout();
  PanelAnswer answer{layout.name, layout.width, layout.height,  layout.background, layout.cadence, 0,
                     log_.last(), {},           feed_.view(),   design_.path(),   unsaved_};
  // The size of answer.gauges, read before the push, is the index of the gauge being described: 0
  // for the first, 1 for the second. The paint number stays 0 here; panel() fills it in.
  for (const Panel::Gauge& g : live_->panel().gauges())
    answer.gauges.push_back({g.layout.gauge, std::filesystem::path(g.layout.module).filename().string(),
                             PixelBox{g.layout.x, g.layout.y, g.layout.width, g.layout.height}, g.own_width,
                             g.own_height, g.host->module().records().pointer_size == 4,
                             g.fault ? std::optional<std::string>(g.fault->what()) : std::nullopt,
                             reloads_.refusal(g.layout.module),
                             revision_.unfed(answer.gauges.size())});
  return answer;
}

PanelAnswer Workbench::panel() {
  PanelAnswer answer;
  {
    const std::lock_guard lock(mutex_);
    answer = panel_locked();
  }
  // Painted after the lock is released, so that a slow paint does not hold up the rounds. A round
  // may pass in between, so the paint can be newer than the gauges described.
  answer.paint = pictures_.open_lane(1)->paint_latest().paint;
  return answer;
}

VariablesAnswer Workbench::variables() {
  const std::lock_guard lock(mutex_);
  const std::optional<FeedStatus> feed = feed_.status();
  return variables_answer(live_->panel(), live_->reads(), sweep_.settings(),
                          sources_.now(feed ? &*feed : nullptr, sweep_, playing_flight()));
}

// The value is in the simulation at once, but the pages' state shows it only with the next frame.
void Workbench::set_variable(std::uint32_t id, double value) {
  const std::lock_guard lock(mutex_);
  if (!live_->reads_variable(id))
    throw WorkbenchError(WorkbenchError::Kind::NotFound,
                         "variable " + std::to_string(id) + " is read by no gauge of the panel");
  live_->panel().simulation().set(id, value);
  sources_.set_by_page(id);
}

void Workbench::sweep(const std::optional<VariableSweep::Settings>& settings) {
  const std::lock_guard lock(mutex_);
  if (!settings) {
    // Its last value stands over the feed's until a record comes.
    if (sweep_.settings()) sources_.set_by_page(sweep_.settings()->id);
    return sweep_.stop();
  }
  if (!live_->reads_variable(settings->id))
    throw WorkbenchError(WorkbenchError::Kind::NotFound,
                         "variable " + std::to_string(settings->id) + " is read by no gauge of the panel");
  // start() checks the settings before it stores them, so a refused request leaves a running sweep
  // as it was and marks nothing as set.
  sweep_.start(*settings);
  sources_.set_by_page(settings->id);
}

ClickAnswer Workbench::click_answer(const Panel::Click& click) const {
  ClickAnswer answer{click, "", std::nullopt, true, std::nullopt};
  // A negative index means that no gauge was under the point: the name stays empty. Any other
  // index is used unchecked, so the click must come from the panel as it is now.
  if (click.gauge < 0) return answer;
  const Panel::Gauge& gauge = live_->panel().gauges()[std::size_t(click.gauge)];
  answer.gauge_name = gauge.layout.gauge;
  if (gauge.fault) answer.fault = gauge.fault->what();
  return answer;
}

ClickAnswer Workbench::mouse(MouseAction action, int x, int y, const std::string& page) {
  const std::lock_guard lock(mutex_);
  Panel& panel = live_->panel();
  // Taken before the press acts, to give why_not_sent the count from before it.
  const std::uint64_t unsent = feed_.unsent();
  const PanelMouse::Acted acted = mouse_.act(panel, action, x, y, page);
  // Harvested before the entry below is added, so what the gauges logged for the press stands
  // ahead of the note that it was not sent.
  log_.harvest(panel);
  ClickAnswer answer = click_answer(acted.click);
  answer.acted = action != MouseAction::Hover;
  answer.repeated = acted.repeated;
  // Said, not dropped: the page shows why the press changed nothing.
  if (const char* why = feed_.why_not_sent(unsent); why != nullptr) {
    answer.not_sent = why;
    log_.add(acted.click.gauge, "event", "not sent to the simulator", {{"why", why}});
  }
  return answer;
}

FailuresAnswer Workbench::failures() {
  const std::lock_guard lock(mutex_);
  return failures_.answer(live_->panel(), playing_flight());
}

FailuresAnswer Workbench::set_failure(std::uint32_t system, bool failed) {
  const std::lock_guard lock(mutex_);
  failures_.set(system, failed, live_->panel(), playing_flight());
  // Applied at once and not left to the next round, so the answer describes the panel with the
  // change in it.
  failures_.apply(live_->panel(), playing_flight());
  return failures_.answer(live_->panel(), playing_flight());
}

EventsAnswer Workbench::events(std::uint64_t since, int gauge) {
  const std::lock_guard lock(mutex_);
  // Called only for its throw when no such gauge exists; a negative number skips it and asks for
  // the whole log.
  if (gauge >= 0) gauge_at(gauge);
  return log_.page(since, gauge);
}

RecordsAnswer Workbench::records(int gauge) {
  const std::lock_guard lock(mutex_);
  return records_answer(gauge_at(gauge));
}

std::string Workbench::bitmap(int gauge, std::int32_t id) {
  const std::lock_guard lock(mutex_);
  return bitmap_png(gauge_at(gauge), gauge, id);
}

ModulesAnswer Workbench::modules() {
  const std::lock_guard lock(mutex_);
  return folder_.answer(live_->panel());
}

PanelAnswer Workbench::add_module(const std::string& name) {
  {
    const std::lock_guard lock(mutex_);
    const std::string path = folder_.path_of(name);
    shared_.refuse_shown(path, name, this);
    const std::string why = "cannot add \"" + name + "\"";
    // The refusals come before the rebuild, so a module that cannot be added leaves the running
    // panel and its holds untouched.
    check_rebuild(why);
    const ModuleFolder::Gauge added = ModuleFolder::gauge_of(path, name);
    PanelGaugeLayout gauge;
    gauge.module = path;
    gauge.gauge = added.name;
    rebuild(place_gauge(live_->layout(), gauge, added.width, added.height), why);
    unsaved_ = true;
  }
  return panel();
}

FlightAnswer Workbench::flight() {
  const std::lock_guard lock(mutex_);
  return flight_ ? flight_->answer() : FlightAnswer{};
}

FlightAnswer Workbench::control_flight(const FlightCommand& command) {
  const std::lock_guard lock(mutex_);
  if (!flight_) throw WorkbenchError(WorkbenchError::Kind::NotFound, "no recorded flight was given");
  sources_.set_by_flight(flight_->recording());
  flight_->control(command, live_->panel().simulation());
  // The command may have moved the flight to another time, where other systems are failed.
  failures_.apply(live_->panel(), playing_flight());
  return flight_->answer();
}

void Workbench::relayout(const PanelLayout& layout) {
  // Holds name gauges by place, which the new layout may give to others.
  mouse_.release_all(live_->panel());
  live_->relayout(layout);
  built();
}

PanelAnswer Workbench::edit_layout(const LayoutEdit& edit) {
  {
    const std::lock_guard lock(mutex_);
    relayout(PanelDesign::edited(live_->layout(), edit));
    unsaved_ = true;
  }
  return panel();
}

std::string Workbench::save_layout(const PanelSave& save) {
  const std::lock_guard lock(mutex_);
  const std::string path = design_.save(live_->layout(), save);
  // Reached only if the save did not throw; a failed save leaves the layout marked unsaved.
  unsaved_ = false;
  // Saved as another file: the panel is that file's from now on.
  if (path != live_->layout().source) {
    PanelLayout renamed = live_->layout();
    renamed.source = path;
    // A relayout, not a rebuild: only the source's name differs, so the gauges can run on.
    relayout(renamed);
  }
  return path;
}

PanelAnswer Workbench::reload_layout() {
  {
    const std::lock_guard lock(mutex_);
    const std::string why = "cannot load " + design_.path() + " again";
    check_rebuild(why);
    design_.read_again([&](const PanelLayout& layout) {
      try {
        shared_.refuse_layout(layout, design_.path(), this);
      } catch (const PanelFileError& e) {
        // Turned into the error type a request expects; the constructor lets the same refusal
        // through as PanelFileError.
        throw WorkbenchError(WorkbenchError::Kind::Conflict, e.what());
      }
      rebuild(layout, why);
    });
    // Cleared only once the file was read and the panel rebuilt from it; a throw from either keeps
    // the mark.
    unsaved_ = false;
  }
  return panel();
}

// Runs on the watcher's thread, so it takes the lock itself. A path that no gauge shows any longer
// changes nothing.
void Workbench::module_changed(const std::string& path) {
  const std::lock_guard lock(mutex_);
  const auto& gauges = live_->panel().gauges();
  for (std::size_t i = 0; i < gauges.size(); ++i) {
    if (gauges[i].layout.module != path) continue;
    mouse_.release_all(live_->panel());
    try {
      live_->reload_gauge(i);
      reloads_.taken(path);
      log_.add(int(i), "event", "module loaded again", {{"file", path}});
      built();
    } catch (const std::exception& e) {
      // Remembered past this call: check_rebuild refuses to load the panel again while it stands,
      // and the panel's answer shows it beside the gauge.
      reloads_.refused(path, e.what());
      log_.add(int(i), "violation", "module not loaded again", {{"file", path}, {"why", e.what()}});
      // The gauges were not replaced, so a frame is enough to publish the refusal and the new log
      // entry.
      show_frame(feed_.status());
    }
    return;
  }
}
