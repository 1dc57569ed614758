#include "host/load/service_table.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "host/load/call_gate.h"
#include "host/load/module_fault.h"
#include "host/load/service_sink.h"

namespace {

thread_local ServiceSink* active_sink = nullptr;
thread_local const CallGate* active_gate = nullptr;

ModuleAddress address_of(const void* p) { return ModuleAddress(reinterpret_cast<std::uintptr_t>(p)); }

// Module code has no unwind tables: nothing may be thrown back into it, so a
// service that fails is reported to the sink and returns.
template <typename Service>
void forward(const char* name, Service&& service) {
  if (active_sink == nullptr) {
    std::fprintf(stderr, "gauge host: %s called while no host drives the module\n", name);
    return;
  }
  if (active_gate != nullptr && active_gate->faulted()) return;
  try {
    service(*active_sink);
  } catch (const ModuleFault&) {
    // A callback the service ran faulted; the gate raises it once the module's code returns.
  } catch (const std::exception& e) {
    active_sink->service_failed(name, e.what());
  }
}

void GAUGE_CALL query_elements(ElementBase* root) {
  forward("host_query_elements", [&](ServiceSink& s) { s.query_elements(address_of(root)); });
}
void GAUGE_CALL install_elements(ElementBase* root, std::uint32_t value) {
  forward("host_install_elements", [&](ServiceSink& s) { s.install_elements(address_of(root), value); });
}
void GAUGE_CALL init_elements(ElementBase* root) {
  forward("host_init_elements", [&](ServiceSink& s) { s.init_elements(address_of(root)); });
}
void GAUGE_CALL update_elements(ElementBase* root) {
  forward("host_update_elements", [&](ServiceSink& s) { s.update_elements(address_of(root)); });
}
void GAUGE_CALL generate_elements(ElementBase* root, std::uint32_t value) {
  forward("host_generate_elements", [&](ServiceSink& s) { s.generate_elements(address_of(root), value); });
}
void GAUGE_CALL draw_elements(ElementBase* root) {
  forward("host_draw_elements", [&](ServiceSink& s) { s.draw_elements(address_of(root)); });
}
void GAUGE_CALL kill_elements(ElementBase* root) {
  forward("host_kill_elements", [&](ServiceSink& s) { s.kill_elements(address_of(root)); });
}
void GAUGE_CALL install_mouse(MouseRegion* regions, GaugeDescriptor* descriptor, void* image_location) {
  forward("host_install_mouse", [&](ServiceSink& s) {
    s.install_mouse(address_of(regions), address_of(descriptor), address_of(image_location));
  });
}
void GAUGE_CALL register_mouse(MouseRegion* regions, GaugeDescriptor* descriptor) {
  forward("host_register_mouse", [&](ServiceSink& s) { s.register_mouse(address_of(regions), address_of(descriptor)); });
}
void GAUGE_CALL unregister_mouse(MouseRegion* regions, GaugeDescriptor* descriptor) {
  forward("host_unregister_mouse",
          [&](ServiceSink& s) { s.unregister_mouse(address_of(regions), address_of(descriptor)); });
}
void GAUGE_CALL send_event(std::uint32_t key_event, std::uint32_t value) {
  forward("host_send_event", [&](ServiceSink& s) { s.send_event(key_event, value); });
}
void GAUGE_CALL init_variable(VariableBinding* variable) {
  forward("host_init_variable", [&](ServiceSink& s) { s.init_variable(address_of(variable)); });
}
void GAUGE_CALL read_variable(VariableBinding* variable) {
  forward("host_read_variable", [&](ServiceSink& s) { s.read_variable(address_of(variable)); });
}

template <int Slot>
void GAUGE_CALL trap() {
  forward("a trapped service", [](ServiceSink& s) { s.trapped(Slot); });
}

template <std::size_t... Slots>
constexpr PanelServices make_table(std::index_sequence<Slots...>) {
  return PanelServices{
      .leading = {trap<int(Slots)>...},
      .query_elements = query_elements,
      .install_elements = install_elements,
      .init_elements = init_elements,
      .update_elements = update_elements,
      .generate_elements = generate_elements,
      .draw_elements = draw_elements,
      .unused_after_draw = trap<30>,
      .kill_elements = kill_elements,
      .install_mouse = install_mouse,
      .register_mouse = register_mouse,
      .unregister_mouse = unregister_mouse,
      .unused_after_mouse = trap<35>,
      .send_event = send_event,
      .unused_after_event = trap<37>,
      .init_variable = init_variable,
      .unused_after_init_variable = trap<39>,
      .read_variable = read_variable,
  };
}

PanelServices services_table = make_table(std::make_index_sequence<24>());

}  // namespace

PanelServices* native_services_table() { return &services_table; }

ActiveServiceSink::ActiveServiceSink(ServiceSink* sink, const CallGate* gate)
    : previous_sink_(active_sink), previous_gate_(active_gate) {
  active_sink = sink;
  active_gate = gate;
}

ActiveServiceSink::~ActiveServiceSink() {
  active_sink = previous_sink_;
  active_gate = previous_gate_;
}
