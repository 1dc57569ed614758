/*
 * Runs one panel of gauges for the web page: loads it, moves it on round by round and answers
 * questions about it as JSON or encoded pictures. A round feeds the simulation from the simulator,
 * a recorded flight, a sweep and a held mouse button, advances the panel and marks the picture
 * stale; painting waits until a request wants the picture. Each paint that changes something gets
 * a number, by which a page asks for the later changes alone. Requests and rounds share the panel
 * under mutex_, which the private helpers expect to be held already. Adding a module replaces the
 * whole panel, while the log, the failures and the paint numbers carry on.
 */
#include "host/serve/workbench.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>

#include "host/draw/image_encoding.h"
#include "host/draw/pixel_box.h"
#include "host/inspect/element_kinds.h"
#include "host/inspect/module_error.h"
#include "host/inspect/module_file.h"
#include "host/json/module_json.h"
#include "host/json/number_json.h"
#include "host/json/state_json.h"
#include "host/load/record_check.h"
#include "host/serve/base64.h"
#include "host/serve/css_cursor.h"
#include "host/serve/stacked_boxes.h"

namespace {

// Also how events() tells a cut answer from a complete one: a list of exactly this length may have
// more behind it.
constexpr std::size_t kEventsPerRequest = 2000;
// A page further behind than the paints kept is sent the whole picture.
constexpr std::size_t kPaintsKept = 64;
constexpr std::size_t kBoxesPerAnswer = 16;
constexpr std::size_t kEncodedBoxesKept = 32;  // the pictures of the latest paints, for the pages asking alike
// Counted in the order the folder yields its files, before they are sorted.
constexpr std::size_t kModulesListed = 1000;
constexpr int kAddedGaugeLargest = 200;  // pixels, the longer side of a gauge added from the page
// Both the step of the search for a free place and the space kept to the panel's edges.
constexpr int kPanelGap = 10;

const char* action_name(ClickResult::Action action) {
  switch (action) {
    case ClickResult::Action::NotRegistered: return "not registered";
    case ClickResult::Action::Nothing: return "nothing";
    case ClickResult::Action::Handler: return "handler";
    case ClickResult::Action::KeyEvent: return "key event";
  }
  // Reached only by a value outside the enumerators.
  return "nothing";
}

std::string encode(const RgbaImage& image, PictureFormat format) {
  return format == PictureFormat::Png ? encode_png(image) : encode_webp(image);
}

const char* media_type(PictureFormat format) { return format == PictureFormat::Png ? "image/png" : "image/webp"; }

// Edges that touch do not overlap: a box from 0 to 10 and one starting at 10 are apart, as the
// comparisons are strict.
bool overlaps(const PanelGaugeLayout& a, const PanelGaugeLayout& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// An empty folder name or a folder that cannot be read gives an empty list, not an error.
std::vector<std::string> module_names(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".gau") names.push_back(it->path().filename().string());
    if (names.size() >= kModulesListed) break;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The same file, by device and inode, whatever its names: a link is the file it links.
bool same_file(const std::string& a, const std::string& b) {
  // A file that is missing or cannot be examined counts as different, since the error makes the
  // answer false.
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

// A base far from any other run's: a random multiple of 2^20 below 2^51, so the
// numbers stay exact in the page's JavaScript.
std::uint64_t first_paint_number() {
  std::random_device random;
  // The 1 added keeps the base from being 0, which changes() takes as a page that has no picture
  // yet; the smallest base is 1 << 20 = 1048576. A number a page kept from another run then almost
  // surely falls outside the paints held, and brings it the whole picture.
  return (std::uint64_t(random()) % (1u << 31) + 1) << 20;
}

}  // namespace

// The folder of the first gauge's module, or that of the panel file when the panel has no gauges.
// The path is made absolute first because a bare "a.gau" has an empty parent, where its absolute
// form has the working folder; if that fails the path is used as given.
std::string default_modules_folder(const std::string& panel_path, const PanelLayout& layout) {
  const std::filesystem::path beside = layout.gauges.empty() ? std::filesystem::path(panel_path)
                                                             : std::filesystem::path(layout.gauges.front().module);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(beside, error);
  return (error ? beside : absolute).lexically_normal().parent_path().string();
}

// The flight is read before the panel is built, as build() asks known_systems(), which counts the
// flight's systems too.
Workbench::Workbench(const WorkbenchOptions& options) : options_(options), paint_number_(first_paint_number()) {
  if (!options_.flight_path.empty()) {
    flight_ = read_flight_recording(options_.flight_path);
    flight_time_ = flight_->start();
  }
  build(read_panel_file(options_.panel_path));
}

double Workbench::cadence() const { return layout_.cadence; }

// Replaces the panel with one loaded from the layout. It does not roll back: if probing or loading
// throws, the old panel is already gone while layout_ still describes it, so a caller that wants
// to go on must build again, as add_module() does.
void Workbench::build(const PanelLayout& layout) {
  std::map<std::uint32_t, double> values;
  // Saved before the old simulation goes, so the new panel starts from the same values; the first
  // build has none to save.
  if (panel_) values = panel_->simulation().variables();
  // Must come while the old panel still exists, for the held button is released on it.
  end_hold();
  // The old panel's modules go first: a native library loaded twice shares its data.
  painter_.reset();
  // After the painter, which was made over this panel.
  panel_.reset();
  std::vector<std::vector<GaugeVariable>> variables;
  // Probed while no panel is loaded, and in layout order, so variables_[i] belongs to gauge i.
  for (const PanelGaugeLayout& gauge : layout.gauges) variables.push_back(probe_gauge_variables(gauge.module));
  panel_ = std::make_unique<Panel>(layout);
  for (const auto& [id, value] : values) panel_->simulation().set(id, value);
  // Taken only once the new panel has loaded, so a throw above leaves the former lists and layout
  // in place.
  variables_ = std::move(variables);
  layout_ = panel_->layout();
  // One flag for each new gauge; harvest() below indexes it, so it must have its new size by then.
  logged_faults_.assign(panel_->gauges().size(), false);
  // Every build makes a new simulation, so the feed has to be given it again.
  if (options_.feed != nullptr) options_.feed->take_key_events(panel_->simulation());
  // The sets of failed systems outlive the panel, and the new one knows nothing of them yet.
  apply_failures();
  harvest();
  painter_ = std::make_unique<PanelPainter>(*panel_);
  // The kept boxes lie on the old picture. The paint number is not reset, so numbers that pages
  // hold are never given to another picture.
  paints_.clear();
  dirty_ = true;
}

// Moves what the gauges' hosts recorded into the log. A gauge's fault stays set, so logged_faults_
// sees that it is logged once and not again every round.
void Workbench::harvest() {
  for (std::size_t i = 0; i < panel_->gauges().size(); ++i) {
    const Panel::Gauge& gauge = panel_->gauges()[i];
    log_.harvest(int(i), *gauge.host);
    if (gauge.fault && !logged_faults_[i]) {
      log_.add(int(i), "fault", gauge.fault->what());
      logged_faults_[i] = true;
    }
  }
}

// Does not check the index: it is for a gauge the panel itself has found. An index from a request
// goes through gauge_at().
bool Workbench::faulted(int gauge) const { return panel_->gauges()[std::size_t(gauge)].fault.has_value(); }

// The reference holds only while mutex_ is held, since build() replaces the panel and its gauges.
const Panel::Gauge& Workbench::gauge_at(int index) const {
  if (index < 0 || std::size_t(index) >= panel_->gauges().size())
    throw WorkbenchError(404, "no gauge " + std::to_string(index) + " on the panel");
  return panel_->gauges()[std::size_t(index)];
}

// The systems named by the failure records of the modules' elements, leaving out 0, together with
// those of the flight. The set gives each once, in rising order, however many elements share it.
std::set<std::uint32_t> Workbench::known_systems() const {
  std::set<std::uint32_t> systems;
  for (const Panel::Gauge& gauge : panel_->gauges())
    for (const DecodedElement& e : gauge.host->module().records().elements)
      for (const DecodedRecord& f : e.failures)
        if (f.word(kFailureLayout.system) != 0) systems.insert(f.word(kFailureLayout.system));
  if (flight_)
    for (const std::uint32_t system : flight_->systems()) systems.insert(system);
  return systems;
}

// Keeps set_variable() and sweep() to the variables some gauge reads.
bool Workbench::is_read(std::uint32_t id) const {
  for (const auto& gauge : variables_)
    for (const GaugeVariable& v : gauge)
      if (v.id == id) return true;
  return false;
}

// A system is failed while either the page or the flight has it failed. With the two sets apart, a
// flight that repairs system 3 does not undo the page's own failure of it, nor the other way
// round.
void Workbench::apply_failures() {
  for (const std::uint32_t system : known_systems()) {
    if (failed_.count(system) != 0 || flight_failed_.count(system) != 0)
      panel_->fail_system(system);
    else
      panel_->repair_system(system);
  }
}

// Releases the button where it was pressed, wherever the pointer is now. The hold is cleared
// before the release, so it is gone even if the release throws.
void Workbench::end_hold() {
  if (!hold_ || !panel_) return;
  // The response as the record stores it; it is sent as a number and, further down, by name.
  const Hold hold = *hold_;
  // The host may hold fewer elements than the module has records; those without one show no
  // failure. The host keeps one response per element, so "shown" need not come from the system
  // listed here, while "response" is what this record asks for.
  hold_.reset();
  panel_->release(hold.x, hold.y);
}

// One round. The flight and the sweep move on by one step of 1 / cadence seconds per call, however
// late the call comes, while a held button goes by the clock.
void Workbench::tick() {
  const std::lock_guard lock(mutex_);
  const double step = 1.0 / layout_.cadence;
  // The simulator's record first: a flight or a sweep the page runs sets its variables over it.
  if (options_.feed != nullptr) options_.feed->apply(panel_->simulation());
  if (flight_ && flight_playing_) {
    // Stops exactly at the end: the last step is cut short and still applied below, though playing
    // is switched off first.
    flight_time_ = std::min(flight_time_ + step, flight_->end());
    if (flight_time_ >= flight_->end()) flight_playing_ = false;
    flight_->apply(flight_time_, panel_->simulation(), [&](std::uint32_t system, bool failed) {
      if (failed)
        flight_failed_.insert(system);
      else
        flight_failed_.erase(system);
    });
    // The callback above only notes which systems changed; this brings them to the panel.
    apply_failures();
  }
  if (sweep_) {
    sweep_->elapsed += step;
    // Up in the first half of the period and back in the second, over and over until stopped. From
    // 0 to 100 in 10 seconds: at 2.5 s the phase is 0.25 and the value 50, at 5 s it is 100, at
    // 7.5 s 50 again.
    const double phase = std::fmod(sweep_->elapsed, sweep_->seconds) / sweep_->seconds;
    const double share = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
    panel_->simulation().set(sweep_->id, sweep_->from + (sweep_->to - sweep_->from) * share);
  }
  if (hold_) {
    const double held = std::chrono::duration<double>(Clock::now() - hold_->pressed).count();
    // A hold whose release never arrives would repeat for ever; past this length it is ended as if
    // released.
    if (held > kLongestHold) {
      end_hold();
    } else {
      // Repeats come before the round due at the same moment.
      while (hold_ && held >= kMouseFirstRepeat + hold_->repeats / kMouseRepeatRate) {
        // The loop catches up on every repeat that is due. Were the first due after 0.5 s at 10 a
        // second, a round at 0.75 s that had sent none would send three, for 0.5, 0.6 and 0.7 s.
        const Hold at = *hold_;
        ++hold_->repeats;
        // An earlier click of this same loop may have brought the gauge to a fault, so this is
        // asked before each one.
        if (faulted(at.gauge)) break;
        panel_->click(at.x, at.y, kMouseLeftSingle);
      }
    }
  }
  // After all the inputs, so this round's update already sees them.
  panel_->advance(1);
  harvest();
  // Only marked here: rounds that nobody looks at cost no painting.
  dirty_ = true;
}

// Expects mutex_ to be held, so add_module() can end with this answer inside its own lock. The
// paint number is the last one made; no painting is done for it.
Json Workbench::panel_locked() const {
  Json gauges = Json::array();
  for (std::size_t i = 0; i < panel_->gauges().size(); ++i) {
    const Panel::Gauge& g = panel_->gauges()[i];
    gauges.push_back({{"index", i},
                      {"gauge", g.layout.gauge},
                      {"module", std::filesystem::path(g.layout.module).filename().string()},
                      {"box", Json::array({g.layout.x, g.layout.y, g.layout.width, g.layout.height})},
                      {"own_size", Json::array({g.own_width, g.own_height})},
                      {"form", g.host->module().records().pointer_size == 4 ? "32-bit, emulated" : "native"},
                      {"fault", g.fault ? Json(g.fault->what()) : Json(nullptr)}});
  }
  return {{"name", layout_.name},   {"size", Json::array({layout_.width, layout_.height})},
          {"cadence", layout_.cadence}, {"paint", paint_number_},
          {"gauges", gauges},          {"events", log_.last()},
          {"feed", feed_json()}};
}

// Null when there is no feed. The drops are given for each kind of problem, whose enumerator is
// the index into the feed's counts.
Json Workbench::feed_json() const {
  if (options_.feed == nullptr) return nullptr;
  const SimulatorFeed& feed = *options_.feed;
  const FeedStatus status = feed.status();
  Json dropped = Json::object();
  for (const RecordProblem problem : {RecordProblem::FieldCount, RecordProblem::NotANumber, RecordProblem::TooLong})
    dropped[record_problem_text(problem)] = status.dropped_by[std::size_t(problem)];
  return {{"state", feed_state_text(status.state)},
          {"protocol", feed.protocol().source},
          {"port", feed.port()},
          {"timeout", feed.timeout()},
          {"since_record", status.since_record},
          {"records", status.records},
          {"applied", status.applied},
          {"dropped", status.dropped},
          {"dropped_by", dropped},
          {"sent", status.sent},
          {"unsent", status.unsent}};
}

Json Workbench::panel() {
  const std::lock_guard lock(mutex_);
  return panel_locked();
}

Json Workbench::variables() {
  const std::lock_guard lock(mutex_);
  // Several gauges may read one variable: they share one entry here, and the map lists the entries
  // by rising id.
  std::map<std::uint32_t, Json> by_id;
  for (std::size_t i = 0; i < variables_.size(); ++i) {
    const std::string& name = panel_->gauges()[i].layout.gauge;
    for (const GaugeVariable& v : variables_[i]) {
      Json& entry = by_id[v.id];
      // Null means the id is new: the first reader makes the entry, and later ones only widen its
      // range and add themselves.
      if (entry.is_null()) {
        const CatalogueVariable* known = find_catalogue_variable(v.id);
        entry = {{"id", v.id},
                 {"name", known ? Json(known->name) : Json(nullptr)},
                 {"unit", known ? Json(known->unit) : Json(nullptr)},
                 {"value", number_json(panel_->simulation().get(v.id))},
                 {"low", v.low},
                 {"high", v.high},
                 {"readers", Json::array()},
                 {"presets", Json::array()}};
      } else {
        // The shared range covers every reader's: 0 to 100 and -20 to 50 give -20 to 100.
        entry["low"] = std::min(entry["low"].get<double>(), v.low);
        entry["high"] = std::max(entry["high"].get<double>(), v.high);
      }
      entry["readers"].push_back({{"gauge", i}, {"name", name}, {"range_from", v.range_from}});
      // A tenth of this gauge's own range, not the shared one: for 0 to 200 the presets outside it
      // are -20 and 220.
      const double margin = (v.high - v.low) * 0.1;
      for (const auto& [label, value] : std::vector<std::pair<std::string, double>>{
               {"low end", v.low}, {"high end", v.high}, {"below the range", v.low - margin},
               {"above the range", v.high + margin}, {"not a number", std::nan("")}})
        entry["presets"].push_back({{"gauge", i}, {"label", name + ": " + label}, {"value", number_json(value)}});
    }
  }
  Json list = Json::array();
  for (auto& [id, entry] : by_id) list.push_back(std::move(entry));
  return {{"variables", list},
          {"sweep", sweep_ ? Json{{"id", sweep_->id}, {"from", sweep_->from}, {"to", sweep_->to}, {"seconds", sweep_->seconds}}
                           : Json(nullptr)}};
}

// A value that is not finite is taken here, as the presets offer one. The value stays until
// something else sets it: a feed, a playing flight or a sweep that drives the same variable
// replaces it in a later round.
Json Workbench::set_variable(std::uint32_t id, double value) {
  const std::lock_guard lock(mutex_);
  if (!is_read(id)) throw WorkbenchError(404, "variable " + std::to_string(id) + " is read by no gauge of the panel");
  panel_->simulation().set(id, value);
  return {{"id", id}, {"value", number_json(value)}};
}

Json Workbench::click_json(const Panel::Click& click) const {
  Json out = {{"gauge", click.gauge}, {"gauge_x", click.gauge_x}, {"gauge_y", click.gauge_y}};
  // A negative gauge means the point is on none, so there is no result to tell of.
  if (click.gauge < 0) return out;
  const ClickResult& r = click.result;
  out["gauge_name"] = panel_->gauges()[std::size_t(click.gauge)].layout.gauge;
  out["action"] = action_name(r.action);
  out["region"] = r.region;
  out["cursor"] = r.cursor;
  out["css_cursor"] = css_cursor(r.cursor);
  out["help_text"] = r.help_text;
  out["repeats"] = r.repeats;
  if (r.action == ClickResult::Action::KeyEvent) out["key_event"] = {{"id", r.event.id}, {"value", r.event.value}};
  if (r.action == ClickResult::Action::Handler) out["handler_result"] = r.handler_result;
  // Read from the panel, not the click, so a fault the click itself caused is in its answer.
  if (const auto& fault = panel_->gauges()[std::size_t(click.gauge)].fault) out["fault"] = fault->what();
  return out;
}

Json Workbench::press(int x, int y) {
  const std::lock_guard lock(mutex_);
  // A press whose release was lost may still be held; there is one hold at a time.
  end_hold();
  const Panel::Click click = panel_->press(x, y);
  // Repeats are left to tick(). A region that does not repeat, or a gauge that faulted on this
  // press, starts no hold, and release() then goes to the panel directly.
  if (click.gauge >= 0 && click.result.repeats && !faulted(click.gauge)) hold_ = Hold{click.gauge, x, y, Clock::now(), 0};
  harvest();
  return click_json(click);
}

Json Workbench::release(int x, int y) {
  const std::lock_guard lock(mutex_);
  // Read before end_hold() clears the hold and its count with it.
  const int repeats = hold_ ? hold_->repeats : 0;
  const bool held = hold_.has_value();
  // The release acts on nothing; a held region stops repeating where it was pressed.
  end_hold();
  Panel::Click click;
  if (held)
    click.gauge = panel_->gauge_at(x, y, click.gauge_x, click.gauge_y);
  else
    click = panel_->release(x, y);
  harvest();
  Json out = click_json(click);
  out["repeated"] = repeats;
  return out;
}

// Tells what lies under the pointer for the page's cursor and help text, without ending a hold or
// starting one.
Json Workbench::hover(int x, int y) {
  const std::lock_guard lock(mutex_);
  Panel::Click click;
  click.gauge = panel_->gauge_at(x, y, click.gauge_x, click.gauge_y);
  if (click.gauge >= 0 && !faulted(click.gauge)) {
    // The region under the pointer, found as a release finds it: no module code runs.
    Host& host = *panel_->gauges()[std::size_t(click.gauge)].host;
    click.result = host.release(click.gauge_x, click.gauge_y);
    log_.harvest(click.gauge, host);
  }
  Json out = click_json(click);
  // The result comes from a release, so its action would not tell what a press here does.
  out.erase("action");
  return out;
}

// For each known system, every failure record that names it, across all gauges; a system only the
// flight knows has an empty list.
Json Workbench::failures_locked() const {
  Json list = Json::array();
  for (const std::uint32_t system : known_systems()) {
    Json elements = Json::array();
    for (std::size_t g = 0; g < panel_->gauges().size(); ++g) {
      const Host& host = *panel_->gauges()[g].host;
      const auto& records = host.module().records().elements;
      for (std::size_t e = 0; e < records.size(); ++e)
        for (const DecodedRecord& f : records[e].failures)
          if (f.word(kFailureLayout.system) == system) {
            const std::uint32_t response = f.word(kFailureLayout.response);
            const FailureResponse now =
                e < host.elements().size() ? host.elements()[e].failure : FailureResponse::None;
            elements.push_back({{"gauge", g},
                                {"gauge_name", panel_->gauges()[g].layout.gauge},
                                {"element", e},
                                {"kind", element_kind_name(records[e].kind())},
                                {"response", response},
                                {"response_name", failure_response_name(failure_response_for(response))},
                                {"shown", failure_response_name(now)}});
          }
    }
    list.push_back({{"system", system},
                    {"failed", failed_.count(system) != 0 || flight_failed_.count(system) != 0},
                    {"failed_here", failed_.count(system) != 0},
                    {"failed_by_flight", flight_failed_.count(system) != 0},
                    {"elements", elements}});
  }
  return {{"systems", list}};
}

Json Workbench::failures() {
  const std::lock_guard lock(mutex_);
  return failures_locked();
}

// Changes the page's own set alone: repairing a system the flight has failed leaves it failed,
// which the answer shows as "failed_by_flight".
Json Workbench::set_failure(std::uint32_t system, bool failed) {
  const std::lock_guard lock(mutex_);
  if (known_systems().count(system) == 0)
    throw WorkbenchError(404, "system " + std::to_string(system) + " fails no element of the panel");
  if (failed)
    failed_.insert(system);
  else
    failed_.erase(system);
  apply_failures();
  return failures_locked();
}

Json Workbench::events(std::uint64_t since, int gauge) {
  const std::lock_guard lock(mutex_);
  // Called only for its 404 on an index past the last gauge; a negative gauge asks for all.
  if (gauge >= 0) gauge_at(gauge);
  Json list = Json::array();
  std::uint64_t last = since;
  for (const LoggedEvent& e : log_.since(since, gauge, kEventsPerRequest)) {
    Json args = Json::object();
    for (const auto& [k, v] : e.args) args[k] = v;
    list.push_back({{"sequence", e.sequence}, {"gauge", e.gauge}, {"kind", e.kind}, {"name", e.name}, {"args", args}});
    // A full answer ends at its last entry, so the page asks on from there: since 100 with 2000
    // entries numbered on without a gap gives 2100. A shorter one moves on to the newest entry of
    // the log.
    last = e.sequence;
  }
  // With a filter, the entries of other gauges read past count as seen.
  if (list.size() < kEventsPerRequest) last = std::max(since, log_.last());
  return {{"events", list}, {"first", log_.first()}, {"last", last}};
}

// Brings the picture up to date; needs mutex_. The number rises only when pixels changed, so an
// unchanged number means an unchanged picture.
void Workbench::paint() {
  if (!dirty_) return;
  std::vector<PixelBox> boxes = painter_->paint();
  // After the painting, so a paint that throws is tried again at the next request.
  dirty_ = false;
  if (boxes.empty()) return;
  // The number rises only here, together with an entry, so the numbers kept follow one another
  // without gaps; changes() relies on this to know whether it holds every paint a page missed.
  paints_.push_back({++paint_number_, std::move(boxes)});
  if (paints_.size() > kPaintsKept) paints_.pop_front();
}

// Too many boxes to send one by one: for each gauge the box around its changed
// boxes, so a still gauge between two moving ones is not sent again.
std::vector<PixelBox> Workbench::boxes_per_gauge(const std::vector<PixelBox>& boxes) const {
  std::vector<PixelBox> merged;
  PixelBox elsewhere{0, 0, 0, 0};
  std::vector<PixelBox> per_gauge(panel_->gauges().size(), PixelBox{0, 0, 0, 0});
  for (const PixelBox& box : boxes) {
    bool placed = false;
    for (std::size_t g = 0; g < per_gauge.size() && !placed; ++g) {
      const PanelGaugeLayout& at = panel_->gauges()[g].layout;
      const PixelBox area{at.x, at.y, at.width, at.height};
      // True only when the box lies wholly in the gauge's area: for an area of 100 by 100 at 0,0,
      // a box of 20 by 20 at 90,90 is cut to 10 by 10 and goes elsewhere. Where gauges overlap,
      // the first that holds the box takes it.
      if (intersection(box, area) == box) {
        per_gauge[g] = bounding_union(per_gauge[g], box);
        placed = true;
      }
    }
    if (!placed) elsewhere = bounding_union(elsewhere, box);
  }
  for (const PixelBox& box : per_gauge)
    if (!is_empty(box)) merged.push_back(box);
  if (!is_empty(elsewhere)) merged.push_back(elsewhere);
  // The box around the leftovers can reach across those of the gauges, and the same pixels would
  // be sent twice.
  merge_overlapping(merged);
  join_stacked(merged);
  return merged;
}

// With paints 37 to 100 kept, a page at 100 gets no boxes, one at 36 to 99 the boxes painted
// since, and one at 35, at 0 or above 100 the whole picture.
Json Workbench::changes(std::uint64_t since, PictureFormat format) {
  std::vector<PixelBox> boxes;
  std::vector<RgbaImage> crops;
  std::uint64_t number = 0;
  int width = 0, height = 0;
  bool whole = false;
  std::string source;
  {
    const std::lock_guard lock(mutex_);
    paint();
    source = this->source();
    const RgbaImage& picture = painter_->picture();
    // Number, boxes and crops are all taken under one lock, so the number a page keeps is that of
    // the pixels it got.
    number = paint_number_;
    width = picture.width;
    height = picture.height;
    if (since == paint_number_) {
    } else if (since > 0 && since < paint_number_ && !paints_.empty() && since + 1 >= paints_.front().number) {
      for (const Paint& paint : paints_)
        if (paint.number > since) boxes.insert(boxes.end(), paint.boxes.begin(), paint.boxes.end());
      // Fewer pictures of the same pixels: each costs its own encoding and headers.
      join_stacked(boxes);
      if (boxes.size() > kBoxesPerAnswer) boxes = boxes_per_gauge(boxes);
    } else {
      whole = true;
      boxes = {PixelBox{0, 0, picture.width, picture.height}};
    }
    // Cut from the picture as it is now, even for the boxes of older paints, so the order in which
    // the page draws them does not matter.
    for (const PixelBox& box : boxes) crops.push_back(crop(picture, box));
  }
  // Encoded outside the panel's lock, so the rounds and other requests go on meanwhile.
  Json list = Json::array();
  for (std::size_t i = 0; i < boxes.size(); ++i)
    list.push_back({{"box", Json::array({boxes[i].x, boxes[i].y, boxes[i].width, boxes[i].height})},
                    {"type", media_type(format)},
                    {"data", encoded(number, boxes[i], format, crops[i])}});
  return {{"paint", number},
          {"size", Json::array({width, height})},
          {"whole", whole},
          {"boxes", list},
          {"feed", options_.feed ? Json(feed_state_text(options_.feed->status().state)) : Json(nullptr)},
          {"source", source}};
}

// Lets a caller see whether there is something new to send without cropping or encoding anything.
Workbench::PaintMark Workbench::mark() {
  const std::lock_guard lock(mutex_);
  paint();
  return {paint_number_, source()};
}

// A feed decides the answer even while a flight is playing; a sweep is not told apart from setting
// by hand.
std::string Workbench::source() const {
  if (options_.feed != nullptr) return feed_state_text(options_.feed->status().state);
  return flight_playing_ ? "replaying" : "manual";
}

std::string Workbench::encoded(std::uint64_t number, const PixelBox& box, PictureFormat format, const RgbaImage& image) {
  // The pixels are not compared: the same paint number and box stand for the same pixels, as
  // numbers are not used again after a rebuild.
  const EncodedBox key{number, box.x, box.y, box.width, box.height, format == PictureFormat::Png};
  {
    const std::lock_guard lock(encoded_mutex_);
    for (const auto& [k, data] : encoded_)
      if (k == key) return data;
  }
  // Encoded with encoded_mutex_ free, so one slow picture does not hold up the others. Two
  // requests may then encode the same box at once, which costs time but gives the same answer.
  std::string data = base64(encode(image, format));
  const std::lock_guard lock(encoded_mutex_);
  encoded_.emplace_back(key, data);
  // Drops the entry added first, not the one longest unused.
  if (encoded_.size() > kEncodedBoxesKept) encoded_.pop_front();
  return data;
}

std::string Workbench::picture(PictureFormat format) {
  RgbaImage picture;
  {
    const std::lock_guard lock(mutex_);
    paint();
    // A copy, so the encoding below needs no lock and the rounds go on during it.
    picture = painter_->picture();
  }
  return encode(picture, format);
}

// Joins the module's records, read afresh from its file, with the live state of the gauge. If the
// file can no longer be read, the answer has "error" in their place and still gives the state.
Json Workbench::records(int gauge) {
  const std::lock_guard lock(mutex_);
  const Panel::Gauge& g = gauge_at(gauge);
  Json out;
  try {
    const auto file = ModuleFile::read(g.layout.module);
    out = static_module_json(*file, check_module_file(*file));
  } catch (const ModuleError& e) {
    out = {{"error", e.what()}};
  }
  Json state = Json::array();
  for (std::size_t i = 0; i < g.host->elements().size(); ++i) state.push_back(element_state_json(g.host->elements()[i], int(i)));
  out["state"] = state;
  out["panel_box"] = Json::array({g.layout.x, g.layout.y, g.layout.width, g.layout.height});
  out["own_size"] = Json::array({g.own_width, g.own_height});
  out["fault"] = g.fault ? Json(g.fault->what()) : Json(nullptr);
  return out;
}

std::string Workbench::bitmap(int gauge, std::int32_t id) {
  const std::lock_guard lock(mutex_);
  const Bitmap* bitmap = gauge_at(gauge).host->module().bitmap(id);
  if (bitmap == nullptr) throw WorkbenchError(404, "gauge " + std::to_string(gauge) + " has no bitmap " + std::to_string(id));
  RgbaImage image(bitmap->width, bitmap->height);
  // Sets the top byte, the alpha, to full whatever the bitmap holds there: 0x00112233 becomes
  // 0xFF112233.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 0xFF000000u | bitmap->pixels[i];
  return encode_png(image);
}

Json Workbench::modules() {
  const std::lock_guard lock(mutex_);
  Json list = Json::array();
  for (const std::string& name : module_names(options_.modules_dir)) {
    const std::string path = (std::filesystem::path(options_.modules_dir) / name).string();
    // Compared as files and not by name, so a module already on the panel through a link is found
    // too.
    const bool on_panel = std::any_of(panel_->gauges().begin(), panel_->gauges().end(),
                                      [&](const Panel::Gauge& g) { return same_file(g.layout.module, path); });
    list.push_back({{"name", name}, {"on_panel", on_panel}});
  }
  return {{"modules", list}};
}

// Everything that can be refused is tried first, since build() drops the running panel before it
// loads the new one.
Json Workbench::add_module(const std::string& name) {
  const std::lock_guard lock(mutex_);
  const std::vector<std::string> names = module_names(options_.modules_dir);
  // Only a name the folder lists is taken: no path from the page reaches further.
  if (std::find(names.begin(), names.end(), name) == names.end())
    throw WorkbenchError(404, "no module \"" + name + "\" in the modules folder");
  const std::string path = (std::filesystem::path(options_.modules_dir) / name).string();
  for (const Panel::Gauge& g : panel_->gauges())
    if (same_file(g.layout.module, path))
      throw WorkbenchError(409, "\"" + name + "\" is already on the panel, as gauge \"" + g.layout.gauge + "\"");
  // The panel is loaded again with the module, its own modules first unloaded:
  // each must still load, or the addition is refused and the running panel stays.
  for (const PanelGaugeLayout& g : layout_.gauges) {
    try {
      check_module_file(*ModuleFile::read(g.module));
    } catch (const std::exception& e) {
      throw WorkbenchError(422, "cannot add \"" + name + "\": the panel's module " + g.module +
                                    " could not be loaded again: " + e.what());
    }
  }
  PanelGaugeLayout added;
  added.module = path;
  try {
    const auto file = ModuleFile::read(path);
    const StaticModule records = check_module_file(*file);
    added.gauge = records.gauge_name;
    // The first element's bitmap is taken as the background and gives the gauge its size; a module
    // without elements has none and is refused.
    const auto background =
        records.elements.empty()
            ? records.bitmaps.end()
            : records.bitmaps.find(records.elements.front().record.signed_word(kElementBaseLayout.bitmap_id));
    if (background == records.bitmaps.end()) throw WorkbenchError(422, "\"" + name + "\" has no background bitmap");
    const int w = background->second.width, h = background->second.height;
    // Only ever shrinks: 400 by 300 gets a scale of 0.5 and becomes 200 by 150, while 80 by 60
    // stays as it is.
    const double scale = std::min(1.0, double(kAddedGaugeLargest) / std::max(w, h));
    // A very narrow side would round down to nothing: 1000 by 2 scales to 200 by 0.4, which is
    // held at 1.
    added.width = std::max(1, int(w * scale));
    added.height = std::max(1, int(h * scale));
  } catch (const ModuleError& e) {
    throw WorkbenchError(422, e.what());
  }
  // The first free place, row by row; below the panel when there is none.
  PanelLayout layout = layout_;
  bool placed = false;
  for (int y = kPanelGap; !placed && y + added.height + kPanelGap <= layout.height; y += kPanelGap)
    for (int x = kPanelGap; !placed && x + added.width + kPanelGap <= layout.width; x += kPanelGap) {
      added.x = x;
      added.y = y;
      // The place is tested with half the gap added on each side. At x 110 and 50 wide it spans
      // 105 to 165, so a neighbour may end at 105 but not at 106.
      PanelGaugeLayout margin = added;
      margin.x -= kPanelGap / 2;
      margin.y -= kPanelGap / 2;
      margin.width += kPanelGap;
      margin.height += kPanelGap;
      placed = std::none_of(layout.gauges.begin(), layout.gauges.end(),
                            [&](const PanelGaugeLayout& g) { return overlaps(g, margin); });
    }
  if (!placed) {
    added.x = kPanelGap;
    // Taken before the height grows: on a panel 400 high, a gauge 150 high goes to y 400 and the
    // panel becomes 560 high.
    added.y = layout.height;
    layout.height += added.height + kPanelGap;
    layout.width = std::max(layout.width, added.width + 2 * kPanelGap);
  }
  layout.gauges.push_back(added);
  // A copy, because build() may already have replaced layout_ when a later step of it throws.
  const PanelLayout before = layout_;
  try {
    build(layout);
  } catch (const std::exception& e) {
    const std::string why = std::string("cannot add \"") + name + "\": " + e.what();
    try {
      build(before);
    } catch (const std::exception& again) {
      // A module that checked out but no longer loads: the workbench goes on with
      // the panel empty, rather than without one.
      PanelLayout empty = before;
      // With no gauges there is no module to load, which is what failed twice.
      empty.gauges.clear();
      build(empty);
      throw WorkbenchError(422, why + "; the panel could not be loaded again either (" + again.what() +
                                    "), so it is shown without its gauges");
    }
    throw WorkbenchError(422, why);
  }
  return panel_locked();
}

// Needs mutex_. Without a flight "available" is the only field, so a page must look at it first.
Json Workbench::flight_locked() const {
  if (!flight_) return {{"available", false}};
  Json variables = Json::array();
  for (const RecordedVariable& v : flight_->variables()) variables.push_back({{"id", v.id}, {"name", v.name}});
  return {{"available", true},
          {"name", std::filesystem::path(options_.flight_path).filename().string()},
          {"start", flight_->start()},
          {"end", flight_->end()},
          {"time", flight_time_},
          {"playing", flight_playing_},
          {"variables", variables},
          {"systems", flight_->systems()}};
}

Json Workbench::flight() {
  const std::lock_guard lock(mutex_);
  return flight_locked();
}

Json Workbench::play_flight(bool playing) {
  const std::lock_guard lock(mutex_);
  if (!flight_) throw WorkbenchError(404, "no recorded flight was given");
  // Playing again from the end starts over; otherwise play goes on from where it was paused.
  if (playing && flight_time_ >= flight_->end()) flight_time_ = flight_->start();
  flight_playing_ = playing;
  return flight_locked();
}

Json Workbench::seek_flight(double time) {
  const std::lock_guard lock(mutex_);
  if (!flight_) throw WorkbenchError(404, "no recorded flight was given");
  // Clamping would let a time that is not a number through, as every comparison with it is false.
  if (!std::isfinite(time)) throw WorkbenchError(400, "a time must be a finite number of seconds");
  // A time outside the flight goes to its nearer end: 500 in a flight from 0 to 300 becomes 300.
  flight_time_ = std::clamp(time, flight_->start(), flight_->end());
  // Applied at once, so the simulation follows even when the flight is paused; whether it plays is
  // left as it was.
  flight_->apply(flight_time_, panel_->simulation(), [&](std::uint32_t system, bool failed) {
    if (failed)
      flight_failed_.insert(system);
    else
      flight_failed_.erase(system);
  });
  apply_failures();
  return flight_locked();
}

Json Workbench::sweep(std::uint32_t id, double from, double to, double seconds) {
  const std::lock_guard lock(mutex_);
  if (!is_read(id)) throw WorkbenchError(404, "variable " + std::to_string(id) + " is read by no gauge of the panel");
  if (!std::isfinite(from) || !std::isfinite(to)) throw WorkbenchError(400, "a sweep runs between finite values");
  // Written as a negation so that a value that is not a number is refused too. Zero must not pass,
  // for tick() divides by it.
  if (!(seconds > 0 && seconds <= 3600)) throw WorkbenchError(400, "a sweep takes more than 0 and at most 3600 seconds");
  // Replaces a sweep already running, whose variable keeps the value it had reached.
  sweep_ = Sweep{id, from, to, seconds, 0};
  return {{"id", id}, {"from", from}, {"to", to}, {"seconds", seconds}};
}

Json Workbench::stop_sweep() {
  const std::lock_guard lock(mutex_);
  // The variable is not put back: it stays where the last round left it.
  sweep_.reset();
  return {{"sweep", nullptr}};
}
