#pragma once
// The stand-in host: loads one gauge module, hands it the panel services, keeps
// the simulation variables, drives the gauge's life cycle, computes what every
// element shows, hit-tests clicks, and records every call in a trace.
//
// It reads and writes the module's records only through the module's memory,
// field by field by the layout tables, and enters module code only through the
// module's call gate: the same runtime drives any form of module.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/inspect/record_view.h"
#include "host/load/loaded_module.h"
#include "host/load/service_sink.h"
#include "host/run/element_state.h"
#include "host/run/gauge_scene.h"
#include "host/run/simulation.h"
#include "host/run/trace.h"

// The mouse model. A press of the left button carries kMouseLeftSingle; a child
// region whose event bits share a press's bits acts once, on the press. A
// release acts on nothing. kMouseRepeatWhileHeld in a region's bits makes it
// act again while the button is held, as a selector knob steps when turned and
// held: first kMouseFirstRepeat seconds after the press, then kMouseRepeatRate
// times a second, each repeat acting as the press did.
inline constexpr std::uint32_t kMouseLeftSingle = 0x20000000;
inline constexpr std::uint32_t kMouseRepeatWhileHeld = 0x00200000;
inline constexpr double kMouseFirstRepeat = 0.5;  // seconds after the press
inline constexpr double kMouseRepeatRate = 8.0;   // repeats a second after the first

// When a region that repeats acts again during a hold of the given seconds:
// seconds after the press, up to and including the release.
std::vector<double> mouse_repeat_times(double seconds);

struct ClickResult {
  enum class Action { NotRegistered, Nothing, Handler, KeyEvent };
  Action action = Action::NotRegistered;
  int region = -1;    // index of the child region that took the click
  int cursor = -1;    // that region's cursor code
  std::uint32_t help_text = 0;  // from the innermost parent under the point
  std::uint32_t handler_result = 0;
  KeyEvent event{};   // the key event the host sent for a key-event region
  bool repeats = false;  // the region acts again while the button is held
};
// "not registered", "nothing", "handler" or "key event": what a click did, as the tools and the page say it.
const char* click_action_name(ClickResult::Action action);

struct HoldResult {
  ClickResult press;
  std::vector<ClickResult> repeats;  // one per repeat, in order
};

class Host final : public GaugeScene, private ServiceSink {
 public:
  // A host with a simulation of its own, or one that shares a panel's.
  Host();
  explicit Host(Simulation& shared);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loads the module, stores the services table in its ImportTable and calls its
  // load routine. Throws ModuleError when the module is refused.
  void load(const std::string& path);
  void unload();
  // How long one call into the module's code may run, in seconds (0: no limit);
  // a native module's call past it ends the process (native_call_guard.h). Hosts
  // made later start with the default.
  void set_call_limit(double seconds);
  static void set_default_call_limit(double seconds);
  bool loaded() const override { return module_ != nullptr; }

  // The gauge routines, called through the descriptor.
  void install(std::uint32_t install_value = 0);
  void init();
  void update();
  void generate(std::uint32_t generate_value = 0);
  void draw();
  void query();
  void kill();
  // n rounds of update, generate and draw, as a panel drives an installed gauge.
  void run_rounds(int rounds);
  // install, init, then run_rounds(updates).
  void run(int updates);

  // A mouse event with the given bits at a gauge point; the bit
  // kMouseRepeatWhileHeld alone takes no region.
  ClickResult click(int x, int y, std::uint32_t event_flags = kMouseLeftSingle);
  ClickResult press(int x, int y) { return click(x, y, kMouseLeftSingle); }
  // Finds the region under the point, acts on nothing.
  ClickResult release(int x, int y);
  // Press, hold for the given seconds, release: the press, then the repeats of a
  // region that repeats. The gauge is not updated in between.
  HoldResult hold(int x, int y, double seconds);

  void fail_system(std::uint32_t system) { failed_systems_.insert(system); }
  void repair_system(std::uint32_t system) { failed_systems_.erase(system); }

  Simulation& simulation() { return *simulation_; }
  const Trace& trace() const { return trace_; }
  // Forgets the trace and the key events the module sent.
  void clear_trace() {
    trace_.clear();
    sent_events_.clear();
  }
  // The key events the module sent through host_send_event, in order, since the
  // trace was last cleared.
  const std::vector<KeyEvent>& sent_events() const { return sent_events_; }
  // Every variable the module has bound since it was loaded: the elements' inputs
  // at host_install_elements and its own records through host_init_variable; at
  // most kMaxBoundVariables of them.
  const std::set<std::uint32_t>& bound_variables() const { return bound_variables_; }
  static constexpr std::size_t kMaxBoundVariables = 4096;
  std::vector<std::string> violations() const;
  const LoadedModule& module() const { return *module_; }
  // The installed elements in walking order; empty before install and after kill.
  const std::vector<ElementState>& elements() const override { return states_; }
  // An element's record, read and written through the module's memory.
  RecordView record(const ElementState& state) const override { return {module_->memory(), state.address}; }
  const Bitmap* bitmap(std::int32_t id) const override { return module_->bitmap(id); }
  const std::string& module_path() const override { return module_->path(); }
  // The region list the module installed, 0 before.
  ModuleAddress installed_regions() const { return regions_; }
  int updates() const { return updates_; }

 private:
  // The panel services, reached from the module through its form's services
  // table: one answer for each service the list names (host/load/panel_service_list.h).
  void answer(std::uint32_t slot, const ServiceArguments& arguments) override;
  GAUGE_PANEL_SERVICES(GAUGE_DECLARE_SERVICE_ANSWER)
  void trapped(std::uint32_t slot);
  void service_failed(const char* service, const std::string& why) override;

  // The child region a mouse event with these bits takes at a point, without acting; fills the decoded list.
  ClickResult hit_test(int x, int y, std::uint32_t event_flags, std::vector<DecodedRecord>& regions);
  void log(TraceKind kind, std::string name, std::vector<std::pair<std::string, std::string>> args = {});
  void violation(std::string what);
  std::string name_of(ModuleAddress address) const;
  RecordView view(ModuleAddress address) const { return {module_->memory(), address}; }
  bool accept_root(ModuleAddress root, const char* service);
  bool is_variable_record(ModuleAddress variable) const;
  void refuse_variable(ModuleAddress variable, const char* service);
  void bind(const RecordView& variable);
  bool is_bound(const RecordView& variable) const;
  void refresh(const RecordView& variable);
  // A needle's scale table, read afresh into its state.
  void read_scale(ElementState& state) const;
  void release_lent(ElementState& state);
  FailureResponse failure_of(const RecordView& element) const;
  void update_element(ElementState& state);
  void update_needle(ElementState& state);
  void update_sprite(ElementState& state);
  void update_string(ElementState& state);
  void update_icon(ElementState& state);
  double group_value(ElementState& state, const RecordView& group, const char* which);
  // A callback's code, read from its record at the call; 0 when there is none or
  // when it no longer points at the module's code (a violation).
  ModuleAddress callback_code(const ElementState& state, const RecordView& record, const Field& field);
  // Marks an element callback as running: the element services, which would
  // re-enter the update that called it, are refused meanwhile.
  class RunningCallback {
   public:
    explicit RunningCallback(Host& host) : host_(host) { ++host_.callbacks_running_; }
    ~RunningCallback() { --host_.callbacks_running_; }
    RunningCallback(const RunningCallback&) = delete;
    RunningCallback& operator=(const RunningCallback&) = delete;

   private:
    Host& host_;
  };
  // Calls one of the gauge routines through the descriptor, traced.
  void call_routine(const Field& routine, std::vector<std::pair<std::string, std::string>> args,
                    const std::uint32_t* value = nullptr);

  std::unique_ptr<LoadedModule> module_;
  Simulation own_simulation_;
  Simulation* simulation_ = &own_simulation_;
  Trace trace_;
  std::vector<KeyEvent> sent_events_;
  std::set<std::uint32_t> bound_variables_;
  std::set<std::uint32_t> failed_systems_;
  std::vector<ElementState> states_;
  ModuleAddress regions_ = 0;
  bool registered_ = false;
  bool installed_ = false;
  int updates_ = 0;
  int callbacks_running_ = 0;
  double call_limit_;
};
