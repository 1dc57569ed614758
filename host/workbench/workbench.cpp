#include "host/workbench/workbench.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "host/draw/image_encoding.h"
#include "host/inspect/element_kinds.h"
#include "host/inspect/module_error.h"
#include "host/inspect/module_file.h"
#include "host/load/record_check.h"
#include "host/run/panel_placement.h"

namespace {

constexpr std::size_t kEventsPerRequest = 2000;
constexpr std::size_t kModulesListed = 1000;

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
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::string default_modules_folder(const std::string& panel_path, const PanelLayout& layout) {
  const std::filesystem::path beside = layout.gauges.empty() ? std::filesystem::path(panel_path)
                                                             : std::filesystem::path(layout.gauges.front().module);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(beside, error);
  return (error ? beside : absolute).lexically_normal().parent_path().string();
}

Workbench::Workbench(const WorkbenchOptions& options)
    : options_(options), mutex_(options.shared != nullptr ? options.shared->mutex : own_mutex_) {
  if (!options_.flight_path.empty())
    flight_.emplace(read_flight_recording(options_.flight_path),
                    std::filesystem::path(options_.flight_path).filename().string());
  const PanelLayout layout = read_panel_file(options_.panel_path);
  if (options_.shared != nullptr) {
    const std::lock_guard lock(mutex_);
    for (const PanelGaugeLayout& gauge : layout.gauges)
      if (const std::optional<ShownElsewhere> other = shown_elsewhere(gauge.module))
        throw PanelFileError(options_.panel_path + ": the module " + gauge.module + " is on the panel \"" +
                             other->panel + "\" already, as gauge \"" + other->gauge +
                             "\"; a module can be on one panel only");
  }
  build(layout);
  if (options_.shared != nullptr) {
    const std::lock_guard lock(mutex_);
    options_.shared->panels.push_back(this);
  }
}

// Loaded twice, a module's data would be shared by the two gauges.
std::optional<Workbench::ShownElsewhere> Workbench::shown_elsewhere(const std::string& module) const {
  if (options_.shared != nullptr)
    for (const Workbench* other : options_.shared->panels)
      for (const PanelGaugeLayout& g : other->layout_.gauges)
        if (other != this && same_file(g.module, module)) return ShownElsewhere{other->layout_.name, g.gauge};
  return std::nullopt;
}

Workbench::~Workbench() {
  if (options_.shared == nullptr) return;
  const std::lock_guard lock(mutex_);
  std::erase(options_.shared->panels, this);
}

double Workbench::cadence() const { return layout_.cadence; }

void Workbench::build(const PanelLayout& layout) {
  // A panel's own simulation is carried over to the panel built again; a shared one stays as it is.
  std::map<std::uint32_t, double> values;
  if (panel_ && options_.shared == nullptr) values = panel_->simulation().variables();
  end_holds();
  // The old panel's modules go first: a native library loaded twice shares its data.
  panel_.reset();
  std::vector<std::vector<GaugeVariable>> variables;
  for (const PanelGaugeLayout& gauge : layout.gauges) variables.push_back(probe_gauge_variables(gauge.module));
  panel_ = std::make_unique<Panel>(layout, options_.shared != nullptr ? &options_.shared->simulation : nullptr);
  for (const auto& [id, value] : values) panel_->simulation().set(id, value);
  variables_ = std::move(variables);
  layout_ = panel_->layout();
  logged_faults_.assign(panel_->gauges().size(), false);
  if (options_.feed != nullptr) options_.feed->take_key_events(panel_->simulation());
  apply_failures();
  harvest();
  ++build_;
  show_frame();
}

void Workbench::show_frame() {
  std::optional<std::string> feed;
  if (options_.feed != nullptr) feed = feed_state_text(options_.feed->status().state);
  pictures_.show({std::make_shared<const PanelSnapshot>(*panel_), build_, rounds_, source(), std::move(feed)});
}

std::shared_ptr<ScaleLane> Workbench::lane(double scale) {
  try {
    return pictures_.lane(scale);
  } catch (const std::invalid_argument& e) {
    throw WorkbenchError(400, e.what());
  }
}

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

bool Workbench::faulted(int gauge) const { return panel_->gauges()[std::size_t(gauge)].fault.has_value(); }

const Panel::Gauge& Workbench::gauge_at(int index) const {
  if (index < 0 || std::size_t(index) >= panel_->gauges().size())
    throw WorkbenchError(404, "no gauge " + std::to_string(index) + " on the panel");
  return panel_->gauges()[std::size_t(index)];
}

std::set<std::uint32_t> Workbench::known_systems() const {
  std::set<std::uint32_t> systems;
  for (const Panel::Gauge& gauge : panel_->gauges())
    for (const DecodedElement& e : gauge.host->module().records().elements)
      for (const DecodedRecord& f : e.failures)
        if (f.word(kFailureLayout.system) != 0) systems.insert(f.word(kFailureLayout.system));
  if (flight_)
    for (const std::uint32_t system : flight_->recording().systems()) systems.insert(system);
  return systems;
}

bool Workbench::is_read(std::uint32_t id) const {
  for (const auto& gauge : variables_)
    for (const GaugeVariable& v : gauge)
      if (v.id == id) return true;
  return false;
}

void Workbench::apply_failures() {
  for (const std::uint32_t system : known_systems()) {
    if (failed_.count(system) != 0 || (flight_ && flight_->failed().count(system) != 0))
      panel_->fail_system(system);
    else
      panel_->repair_system(system);
  }
}

int Workbench::end_hold(const std::string& page) {
  const auto found = holds_.find(page);
  if (found == holds_.end()) return 0;
  HoldRepeater& hold = found->second;
  const std::optional<HoldRepeater::Held> held = hold.held();
  const int repeats = hold.release();
  holds_.erase(found);
  if (held && panel_) panel_->release(held->x, held->y);
  return repeats;
}

void Workbench::end_holds() {
  while (!holds_.empty()) end_hold(holds_.begin()->first);
}

std::uint64_t Workbench::tick() {
  const std::lock_guard lock(mutex_);
  ++rounds_;
  const double step = 1.0 / layout_.cadence;
  // The simulator's record first: a flight or a sweep the page runs sets its variables over it.
  if (options_.feed != nullptr) options_.feed->apply(panel_->simulation());
  if (flight_ && flight_->playing()) {
    flight_->advance(step, panel_->simulation());
    apply_failures();
  }
  sweep_.advance(step, panel_->simulation());
  const auto now = HoldRepeater::Clock::now();
  std::vector<std::string> overdue;
  for (auto& [page, hold] : holds_) {
    if (hold.overdue(now)) {
      overdue.push_back(page);
      continue;
    }
    // Repeats come before the round due at the same moment.
    const HoldRepeater::Held held = *hold.held();
    for (int due = hold.take_due(now); due > 0 && !faulted(held.gauge); --due)
      panel_->click(held.x, held.y, kMouseLeftSingle);
  }
  for (const std::string& page : overdue) end_hold(page);
  panel_->advance(1);
  harvest();
  show_frame();
  return rounds_;
}

PanelAnswer Workbench::panel_locked() {
  PanelAnswer answer{layout_.name, layout_.width, layout_.height, layout_.cadence, 0, log_.last(), {}, {}};
  for (const Panel::Gauge& g : panel_->gauges())
    answer.gauges.push_back({g.layout.gauge, std::filesystem::path(g.layout.module).filename().string(),
                             PixelBox{g.layout.x, g.layout.y, g.layout.width, g.layout.height}, g.own_width, g.own_height,
                             g.host->module().records().pointer_size == 4,
                             g.fault ? std::optional<std::string>(g.fault->what()) : std::nullopt});
  if (options_.feed != nullptr) {
    const Feed& feed = *options_.feed;
    answer.feed = FeedView{feed.status(), feed.description()};
  }
  return answer;
}

PanelAnswer Workbench::panel() {
  PanelAnswer answer;
  {
    const std::lock_guard lock(mutex_);
    answer = panel_locked();
  }
  answer.paint = lane(1)->paint().paint;
  return answer;
}

VariablesAnswer Workbench::variables() {
  const std::lock_guard lock(mutex_);
  std::map<std::uint32_t, VariablesAnswer::Variable> by_id;
  for (std::size_t i = 0; i < variables_.size(); ++i) {
    const std::string& name = panel_->gauges()[i].layout.gauge;
    for (const GaugeVariable& v : variables_[i]) {
      const auto [entry, first] = by_id.try_emplace(v.id);
      VariablesAnswer::Variable& variable = entry->second;
      if (first) {
        variable = {v.id, find_catalogue_variable(v.id), panel_->simulation().get(v.id), v.low, v.high, {}, {}};
      } else {
        variable.low = std::min(variable.low, v.low);
        variable.high = std::max(variable.high, v.high);
      }
      variable.readers.push_back({int(i), name, v.range_from});
      const double margin = (v.high - v.low) * 0.1;
      for (const auto& [label, value] : std::vector<std::pair<std::string, double>>{
               {"low end", v.low}, {"high end", v.high}, {"below the range", v.low - margin},
               {"above the range", v.high + margin}, {"not a number", std::nan("")}})
        variable.presets.push_back({int(i), name + ": " + label, value});
    }
  }
  VariablesAnswer answer;
  for (auto& [id, variable] : by_id) answer.variables.push_back(std::move(variable));
  answer.sweep = sweep_.settings();
  return answer;
}

void Workbench::set_variable(std::uint32_t id, double value) {
  const std::lock_guard lock(mutex_);
  if (!is_read(id)) throw WorkbenchError(404, "variable " + std::to_string(id) + " is read by no gauge of the panel");
  panel_->simulation().set(id, value);
}

ClickAnswer Workbench::click_answer(const Panel::Click& click) const {
  ClickAnswer answer{click, "", std::nullopt, true, std::nullopt};
  if (click.gauge < 0) return answer;
  const Panel::Gauge& gauge = panel_->gauges()[std::size_t(click.gauge)];
  answer.gauge_name = gauge.layout.gauge;
  if (gauge.fault) answer.fault = gauge.fault->what();
  return answer;
}

ClickAnswer Workbench::press(int x, int y, const std::string& page) {
  const std::lock_guard lock(mutex_);
  end_hold(page);
  const std::uint64_t unsent = options_.feed != nullptr ? options_.feed->status().unsent : 0;
  const Panel::Click click = panel_->press(x, y);
  if (click.gauge >= 0 && click.result.repeats && !faulted(click.gauge)) {
    if (holds_.size() >= kMostHolds) {
      const auto oldest = std::min_element(holds_.begin(), holds_.end(), [](const auto& a, const auto& b) {
        return a.second.pressed() < b.second.pressed();
      });
      end_hold(oldest->first);
    }
    holds_[page].press({click.gauge, x, y}, HoldRepeater::Clock::now());
  }
  harvest();
  ClickAnswer answer = click_answer(click);
  // Said, not dropped: the page shows why the press changed nothing.
  if (options_.feed != nullptr)
    if (const FeedStatus now = options_.feed->status(); now.unsent > unsent && now.last_unsent != nullptr) {
      answer.not_sent = now.last_unsent;
      log_.add(click.gauge, "event", "not sent to the simulator", {{"why", now.last_unsent}});
    }
  return answer;
}

ClickAnswer Workbench::release(int x, int y, const std::string& page) {
  const std::lock_guard lock(mutex_);
  const bool held = holds_.count(page) != 0;
  // The release acts on nothing; a held region stops repeating where it was pressed.
  const int repeats = end_hold(page);
  Panel::Click click;
  if (held)
    click.gauge = panel_->gauge_at(x, y, click.gauge_x, click.gauge_y);
  else
    click = panel_->release(x, y);
  harvest();
  ClickAnswer answer = click_answer(click);
  answer.repeated = repeats;
  return answer;
}

ClickAnswer Workbench::hover(int x, int y) {
  const std::lock_guard lock(mutex_);
  Panel::Click click;
  click.gauge = panel_->gauge_at(x, y, click.gauge_x, click.gauge_y);
  if (click.gauge >= 0 && !faulted(click.gauge)) {
    // The region under the pointer, found as a release finds it: no module code runs.
    Host& host = *panel_->gauges()[std::size_t(click.gauge)].host;
    click.result = host.release(click.gauge_x, click.gauge_y);
    log_.harvest(click.gauge, host);
  }
  ClickAnswer answer = click_answer(click);
  answer.acted = false;
  return answer;
}

FailuresAnswer Workbench::failures_locked() const {
  FailuresAnswer answer;
  for (const std::uint32_t system : known_systems()) {
    FailuresAnswer::System entry{system, failed_.count(system) != 0, flight_ && flight_->failed().count(system) != 0, {}};
    for (std::size_t g = 0; g < panel_->gauges().size(); ++g) {
      const Host& host = *panel_->gauges()[g].host;
      const auto& records = host.module().records().elements;
      for (std::size_t e = 0; e < records.size(); ++e)
        for (const DecodedRecord& f : records[e].failures)
          if (f.word(kFailureLayout.system) == system) {
            const std::uint32_t response = f.word(kFailureLayout.response);
            const FailureResponse now =
                e < host.elements().size() ? host.elements()[e].failure : FailureResponse::None;
            entry.elements.push_back({int(g), panel_->gauges()[g].layout.gauge, int(e),
                                      element_kind_name(records[e].kind()), response,
                                      failure_response_name(failure_response_for(response)),
                                      failure_response_name(now)});
          }
    }
    answer.systems.push_back(std::move(entry));
  }
  return answer;
}

FailuresAnswer Workbench::failures() {
  const std::lock_guard lock(mutex_);
  return failures_locked();
}

FailuresAnswer Workbench::set_failure(std::uint32_t system, bool failed) {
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

EventsAnswer Workbench::events(std::uint64_t since, int gauge) {
  const std::lock_guard lock(mutex_);
  if (gauge >= 0) gauge_at(gauge);
  EventsAnswer answer{log_.since(since, gauge, kEventsPerRequest), log_.first(), since};
  if (!answer.events.empty()) answer.last = answer.events.back().sequence;
  // With a filter, the entries of other gauges read past count as seen.
  if (answer.events.size() < kEventsPerRequest) answer.last = std::max(since, log_.last());
  return answer;
}

ChangesAnswer Workbench::changes(std::uint64_t since, PictureFormat format, double scale) {
  return lane(scale)->changes(since, format);
}

std::string Workbench::source() const {
  if (options_.feed != nullptr) return feed_state_text(options_.feed->status().state);
  return flight_ && flight_->playing() ? "replaying" : "manual";
}

std::string Workbench::picture(PictureFormat format, double scale) { return lane(scale)->picture(format); }

RecordsAnswer Workbench::records(int gauge) {
  const std::lock_guard lock(mutex_);
  const Panel::Gauge& g = gauge_at(gauge);
  RecordsAnswer answer;
  try {
    std::shared_ptr<const ModuleFile> file = ModuleFile::read(g.layout.module);
    answer.records = check_module_file(*file);
    answer.file = std::move(file);
  } catch (const ModuleError& e) {
    answer.records.reset();
    answer.error = e.what();
  }
  answer.states = g.host->elements();
  answer.panel_box = {g.layout.x, g.layout.y, g.layout.width, g.layout.height};
  answer.own_width = g.own_width;
  answer.own_height = g.own_height;
  if (g.fault) answer.fault = g.fault->what();
  return answer;
}

std::string Workbench::bitmap(int gauge, std::int32_t id) {
  const std::lock_guard lock(mutex_);
  const Bitmap* bitmap = gauge_at(gauge).host->module().bitmap(id);
  if (bitmap == nullptr) throw WorkbenchError(404, "gauge " + std::to_string(gauge) + " has no bitmap " + std::to_string(id));
  RgbaImage image(bitmap->width, bitmap->height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 0xFF000000u | bitmap->pixels[i];
  return encode_png(image);
}

ModulesAnswer Workbench::modules() {
  const std::lock_guard lock(mutex_);
  ModulesAnswer answer;
  for (const std::string& name : module_names(options_.modules_dir)) {
    const std::string path = (std::filesystem::path(options_.modules_dir) / name).string();
    const bool on_panel = std::any_of(panel_->gauges().begin(), panel_->gauges().end(),
                                      [&](const Panel::Gauge& g) { return same_file(g.layout.module, path); });
    answer.modules.push_back({name, on_panel});
  }
  return answer;
}

PanelAnswer Workbench::add_module(const std::string& name) {
  {
    const std::lock_guard lock(mutex_);
    add_module_locked(name);
  }
  return panel();
}

void Workbench::add_module_locked(const std::string& name) {
  const std::vector<std::string> names = module_names(options_.modules_dir);
  // Only a name the folder lists is taken: no path from the page reaches further.
  if (std::find(names.begin(), names.end(), name) == names.end())
    throw WorkbenchError(404, "no module \"" + name + "\" in the modules folder");
  const std::string path = (std::filesystem::path(options_.modules_dir) / name).string();
  for (const Panel::Gauge& g : panel_->gauges())
    if (same_file(g.layout.module, path))
      throw WorkbenchError(409, "\"" + name + "\" is already on the panel, as gauge \"" + g.layout.gauge + "\"");
  if (const std::optional<ShownElsewhere> other = shown_elsewhere(path))
    throw WorkbenchError(409, "\"" + name + "\" is already on the panel \"" + other->panel + "\", as gauge \"" +
                                  other->gauge + "\"");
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
  int own_width = 0, own_height = 0;
  try {
    const auto file = ModuleFile::read(path);
    const StaticModule records = check_module_file(*file);
    added.gauge = records.gauge_name;
    const auto background =
        records.elements.empty()
            ? records.bitmaps.end()
            : records.bitmaps.find(records.elements.front().record.signed_word(kElementBaseLayout.bitmap_id));
    if (background == records.bitmaps.end()) throw WorkbenchError(422, "\"" + name + "\" has no background bitmap");
    own_width = background->second.width;
    own_height = background->second.height;
  } catch (const ModuleError& e) {
    throw WorkbenchError(422, e.what());
  }
  const PanelLayout layout = place_gauge(layout_, added, own_width, own_height);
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
      empty.gauges.clear();
      build(empty);
      throw WorkbenchError(422, why + "; the panel could not be loaded again either (" + again.what() +
                                    "), so it is shown without its gauges");
    }
    throw WorkbenchError(422, why);
  }
}

FlightAnswer Workbench::flight_locked() const {
  if (!flight_) return {};
  const FlightRecording& recording = flight_->recording();
  return {true,
          flight_->name(),
          recording.start(),
          recording.end(),
          flight_->time(),
          flight_->playing(),
          recording.variables(),
          recording.systems()};
}

FlightAnswer Workbench::flight() {
  const std::lock_guard lock(mutex_);
  return flight_locked();
}

FlightAnswer Workbench::play_flight(bool playing) {
  const std::lock_guard lock(mutex_);
  if (!flight_) throw WorkbenchError(404, "no recorded flight was given");
  flight_->play(playing);
  return flight_locked();
}

FlightAnswer Workbench::seek_flight(double time) {
  const std::lock_guard lock(mutex_);
  if (!flight_) throw WorkbenchError(404, "no recorded flight was given");
  flight_->seek(time, panel_->simulation());
  apply_failures();
  return flight_locked();
}

void Workbench::sweep(const VariableSweep::Settings& settings) {
  const std::lock_guard lock(mutex_);
  if (!is_read(settings.id))
    throw WorkbenchError(404, "variable " + std::to_string(settings.id) + " is read by no gauge of the panel");
  sweep_.start(settings);
}

void Workbench::stop_sweep() {
  const std::lock_guard lock(mutex_);
  sweep_.stop();
}
