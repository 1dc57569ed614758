// The host's life cycle of a module: load, the gauge routines, unload; and the
// trace every call goes into.
#include "host/run/host.h"

#include <atomic>
#include <cstdio>
#include <exception>

#include "host/load/native_call_guard.h"
#include "host/load/module_fault.h"

namespace {
// Atomic because hosts may be constructed on one thread while another sets the default; each host
// copies the value once, so a later change leaves it alone.
std::atomic<double> default_call_limit{kDefaultCallLimitSeconds};
}  // namespace

Host::Host() : call_limit_(default_call_limit) {}
// Only the pointer is kept, so the shared simulation must outlive this host; own_simulation_ then
// sits idle.
Host::Host(Simulation& shared) : simulation_(&shared), call_limit_(default_call_limit) {}

void Host::set_default_call_limit(double seconds) { default_call_limit = seconds; }

// Stored as well as passed on, so the limit holds for modules loaded later.
void Host::set_call_limit(double seconds) {
  call_limit_ = seconds;
  if (module_ != nullptr) module_->set_call_limit(seconds);
}

Host::~Host() {
  if (module_ != nullptr) {
    try {
      // unload() rethrows a module's fault, and an exception leaving a destructor would end the
      // process.
      unload();
    } catch (...) {
    }
  }
}

void Host::log(TraceKind kind, std::string name, std::vector<std::pair<std::string, std::string>> args) {
  trace_.push_back({kind, std::move(name), std::move(args)});
}

void Host::violation(std::string what) { log(TraceKind::Violation, std::move(what)); }

// Violations live only in the trace: they outlast unload(), but clear_trace() forgets them too.
std::vector<std::string> Host::violations() const { return trace_names(trace_, TraceKind::Violation); }

// Installed states are searched first; the module's static records give names to elements before
// install. An address matching nothing comes back as plain address text.
std::string Host::name_of(ModuleAddress address) const {
  if (address == 0) return "null";
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].address == address) return "element " + std::to_string(i);
  if (module_ != nullptr) {
    const StaticModule& records = module_->records();
    for (std::size_t i = 0; i < records.elements.size(); ++i)
      if (records.elements[i].address() == address) return "element " + std::to_string(i);
    if (address == records.descriptor.address()) return "gauge descriptor";
  }
  if (address == regions_) return "mouse regions";
  return address_text(address);
}

void Host::load(const std::string& path) {
  // If the old module faults while unloading, the exception leaves here and the new path is not
  // loaded.
  if (module_ != nullptr) unload();
  module_ = LoadedModule::load(path);
  module_->calls().connect(this);
  module_->set_call_limit(call_limit_);
  // The sink, the limit and the services pointer must all be in place before the load routine
  // below, the first module code run here, since it may already call a service.
  view(module_->services_entry()).set_host_word(kImportEntryLayout.services, module_->services_table());
  log(TraceKind::Routine, "on_module_load");
  module_->calls().routine(module_->records().linkage.address(kLinkageLayout.load), "on_module_load");
}

void Host::unload() {
  if (module_ == nullptr) return;
  // The module is let go of even when its code faults on the way out; the fault is still reported.
  std::exception_ptr fault;
  try {
    // A fault in kill() skips the module's unload routine, but the cleanup below still runs.
    if (installed_) kill();
    log(TraceKind::Routine, "on_module_unload");
    module_->calls().routine(module_->records().linkage.address(kLinkageLayout.unload), "on_module_unload");
  } catch (const ModuleFault&) {
    fault = std::current_exception();
  }
  // The states hold addresses in the module's memory, so lent buffers go back before the module is
  // reset.
  for (ElementState& state : states_) release_lent(state);
  module_.reset();
  states_.clear();
  bound_variables_.clear();
  installed_ = false;
  regions_ = 0;
  registered_ = false;
  // Rethrown last, so a caller that catches the fault finds the host empty and able to load again.
  if (fault) std::rethrow_exception(fault);
}

void Host::call_routine(const Field& routine, std::vector<std::pair<std::string, std::string>> args,
                        const std::uint32_t* value) {
  if (module_ == nullptr) throw std::logic_error(std::string(routine.name) + " needs a loaded module");
  // Logged before the pointer check, so a refused call shows in the trace followed by its
  // violation.
  log(TraceKind::Routine, routine.name, std::move(args));
  // Read afresh at every call: a routine pointer is followed only while it points at the module's code.
  const PointerWord code = view(module_->records().descriptor.address()).pointer(routine);
  if (!code.problem.empty() || !module_->memory().is_code(code.target)) {
    violation(std::string(routine.name) + " in the gauge descriptor no longer points at the module's code");
    return;
  }
  // Null means the routine takes no argument; a pointer to 0, as from install(), still passes one.
  if (value != nullptr)
    module_->calls().routine(code.target, *value, routine.name);
  else
    module_->calls().routine(code.target, routine.name);
}

void Host::install(std::uint32_t install_value) {
  call_routine(kDescriptorLayout.install, {{"install_value", std::to_string(install_value)}}, &install_value);
}
void Host::init() { call_routine(kDescriptorLayout.init, {}); }
void Host::update() { call_routine(kDescriptorLayout.update, {}); }
void Host::generate(std::uint32_t generate_value) {
  call_routine(kDescriptorLayout.generate, {{"generate_value", std::to_string(generate_value)}}, &generate_value);
}
void Host::draw() { call_routine(kDescriptorLayout.draw, {}); }
void Host::query() { call_routine(kDescriptorLayout.query, {}); }
void Host::kill() { call_routine(kDescriptorLayout.kill, {}); }

void Host::run_rounds(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    update();
    generate();
    draw();
  }
}

// For example, run(3) makes 2 + 3 * 3 = 11 routine calls; zero or fewer updates leave just install
// and init.
void Host::run(int updates) {
  install();
  init();
  run_rounds(updates);
}
