// The services a module calls, answered by slot; key events and variables: what
// the module sends the simulation and reads from it.

#include "host/run/host.h"

namespace {

// The slot of query_elements divides the table for naming: lower slots are "leading", the others
// "unused". It is meant for slots that answer() matched to no service.
std::string slot_name(std::uint32_t slot) {
  if (slot < service_slot(kPanelServicesLayout.query_elements)) return "leading entry " + std::to_string(slot);
  return "unused entry " + std::to_string(slot);
}

}  // namespace

// The macro is expanded once for each service in GAUGE_PANEL_SERVICES, giving a chain of ifs that
// compare `slot` with that service's slot. A match calls the Host method of the same name and
// returns; a slot that matches none falls through to trapped().
void Host::answer(std::uint32_t slot, const ServiceArguments& arguments) {
#define GAUGE_HOST_ANSWER(service) \
  if (slot == service_slot(kPanelServicesLayout.service)) return call_service_answer(*this, &Host::service, arguments);
  GAUGE_PANEL_SERVICES(GAUGE_HOST_ANSWER)
#undef GAUGE_HOST_ANSWER
  trapped(slot);
}

// The event is logged and kept in sent_events_ before the simulation receives it, so both already
// hold it while the simulation, or the route set on it, reacts.
void Host::send_event(std::uint32_t key_event, std::uint32_t value) {
  log(TraceKind::Service, kPanelServicesLayout.send_event.name, {{"key_event", std::to_string(key_event)}, {"value", std::to_string(value)}});
  sent_events_.push_back({key_event, value});
  simulation_->receive({key_event, value});
}

// The whole record has to be writable, not just its first byte, and its size depends on the
// module's pointer size rather than the host's.
bool Host::is_variable_record(ModuleAddress variable) const {
  return module_->memory().is_writable(variable, kVariableLayout.size.bytes(module_->memory().pointer_size()));
}

void Host::refuse_variable(ModuleAddress variable, const char* service) {
  violation(std::string(service) + " was given " + name_of(variable) + ", not a variable record of the module");
}

// The address is tested before view() reads through it; a bad one is logged by name_of() instead
// of by variable id. The call is logged first in either case, so the refusal follows it in the
// trace.
void Host::init_variable(ModuleAddress variable) {
  const bool ok = is_variable_record(variable);
  log(TraceKind::Service, kPanelServicesLayout.init_variable.name,
      {{"variable", ok ? std::to_string(view(variable).word(kVariableLayout.variable_id)) : name_of(variable)}});
  if (!ok) return refuse_variable(variable, kPanelServicesLayout.init_variable.name);
  bind(view(variable));
}

// A good call is logged only after refresh(), because its entry quotes current_value as the record
// then holds it. A bad address has no value to quote, so it is logged at once and refused before
// view() is used.
void Host::read_variable(ModuleAddress address) {
  if (!is_variable_record(address)) {
    log(TraceKind::Service, kPanelServicesLayout.read_variable.name, {{"variable", name_of(address)}});
    return refuse_variable(address, kPanelServicesLayout.read_variable.name);
  }
  const RecordView variable = view(address);
  const std::uint32_t id = variable.word(kVariableLayout.variable_id);
  if (!is_bound(variable)) violation(std::string(kPanelServicesLayout.read_variable.name) + " on variable " + std::to_string(id) + " before it was bound");
  refresh(variable);
  log(TraceKind::Service, kPanelServicesLayout.read_variable.name,
      {{"variable", std::to_string(id)}, {"value", trace_number(variable.real(kVariableLayout.current_value))}});
}

// Logs the call as a service entry under the slot's made-up name, then reports the violation, so
// the trace shows what was called before why it was wrong.
void Host::trapped(std::uint32_t slot) {
  log(TraceKind::Service, slot_name(slot));
  violation("the module called " + slot_name(slot) + " of the services table, which no gauge may call");
}

void Host::service_failed(const char* service, const std::string& why) {
  violation(std::string(service) + " could not be carried out: " + why);
}
