#pragma once
// The stand-in host: loads one gauge module, hands it the panel services, keeps
// the simulation variables, drives the gauge's life cycle, computes what every
// element shows, hit-tests clicks, and records every call in a trace.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/element_state.h"
#include "host/loaded_module.h"
#include "host/simulation.h"
#include "host/trace.h"

// Mouse-event bits the host gives a click; a child region answers the clicks
// whose bits it shares.
inline constexpr std::uint32_t kMouseLeftSingle = 0x20000000;
inline constexpr std::uint32_t kMouseLeftRelease = 0x00200000;

struct ClickResult {
  enum class Action { NotRegistered, Nothing, Handler, KeyEvent };
  Action action = Action::NotRegistered;
  int region = -1;    // index of the child region that took the click
  int cursor = -1;    // that region's cursor code
  std::uint32_t help_text = 0;  // from the innermost parent under the point
  std::uint32_t handler_result = 0;
  KeyEvent event{};   // the key event the host sent for a key-event region
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loads the module, stores the services table in its ImportTable and calls its
  // load routine. Throws ModuleError when the module is refused.
  void load(const std::string& path);
  void unload();
  bool loaded() const { return module_ != nullptr; }

  // The gauge routines, called through the descriptor.
  void install(std::uint32_t install_value = 0);
  void init();
  void update();
  void generate(std::uint32_t generate_value = 0);
  void draw();
  void query();
  void kill();
  // n rounds of update, generate and draw, as a panel drives an installed gauge.
  void advance(int rounds);
  // install, init, then advance(updates).
  void run(int updates);

  ClickResult click(int x, int y, std::uint32_t event_flags = kMouseLeftSingle);

  void fail_system(std::uint32_t system) { failed_systems_.insert(system); }
  void repair_system(std::uint32_t system) { failed_systems_.erase(system); }

  Simulation& simulation() { return simulation_; }
  const Trace& trace() const { return trace_; }
  void clear_trace() { trace_.clear(); }
  std::vector<std::string> violations() const;
  const LoadedModule& module() const { return *module_; }
  // The installed elements in walking order; empty before install and after kill.
  const std::vector<ElementState>& elements() const { return states_; }
  const MouseRegion* installed_regions() const { return regions_; }
  std::size_t region_count() const { return region_count_; }
  int updates() const { return updates_; }

  // The panel services, reached from the module through the services table.
  void service_query_elements(ElementBase* root);
  void service_install_elements(ElementBase* root, std::uint32_t install_value);
  void service_init_elements(ElementBase* root);
  void service_update_elements(ElementBase* root);
  void service_generate_elements(ElementBase* root, std::uint32_t generate_value);
  void service_draw_elements(ElementBase* root);
  void service_kill_elements(ElementBase* root);
  void service_install_mouse(MouseRegion* regions, GaugeDescriptor* descriptor, void* image_location);
  void service_register_mouse(MouseRegion* regions, GaugeDescriptor* descriptor);
  void service_unregister_mouse(MouseRegion* regions, GaugeDescriptor* descriptor);
  void service_send_event(std::uint32_t key_event, std::uint32_t value);
  void service_init_variable(VariableBinding* variable);
  void service_read_variable(VariableBinding* variable);
  void trapped_service(int slot);

 private:
  void record(TraceKind kind, std::string name, std::vector<std::pair<std::string, std::string>> args = {});
  void violation(std::string what);
  std::string name_of(const void* p) const;
  bool accept_root(ElementBase* root, const char* service);
  bool accept_variable(VariableBinding* variable, const char* service);
  void bind(VariableBinding& variable);
  void refresh(VariableBinding& variable);
  FailureResponse failure_of(const ElementBase& element) const;
  void update_element(ElementState& state);
  void update_needle(ElementState& state);
  void update_sprite(ElementState& state);
  void update_string(ElementState& state);
  void update_icon(ElementState& state);
  double group_value(ElementState& state, SpriteGroup& group, const char* which);
  template <typename Call>
  void call_module(Call&& call);
  // Calls one of the gauge routines through the descriptor, traced.
  template <typename Call>
  void call_routine(const char* routine, std::vector<std::pair<std::string, std::string>> args, Call&& call);

  std::unique_ptr<LoadedModule> module_;
  Simulation simulation_;
  Trace trace_;
  std::set<std::uint32_t> failed_systems_;
  std::vector<ElementState> states_;
  MouseRegion* regions_ = nullptr;
  std::size_t region_count_ = 0;
  bool registered_ = false;
  bool installed_ = false;
  int updates_ = 0;
};
