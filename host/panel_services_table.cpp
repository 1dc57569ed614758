/*
 * Fills a table of plain function pointers whose entries forward a module's calls to the Host that
 * is current on the calling thread. ActiveHost sets that host for the length of a scope and the
 * trampolines read it through host_or_complain, so code that runs module routines must hold an
 * ActiveHost on the same thread. Without one, a call prints a line to stderr and does nothing
 * else.
 */
#include "host/panel_services_table.h"

#include <cstdio>
#include <utility>

#include "host/host.h"

namespace {

// There is one pointer per thread, so hosts on different threads can share the table without
// seeing each other.
thread_local Host* active_host = nullptr;

// A module that calls a service outside any host call has no host to answer it.
Host* host_or_complain(const char* service) {
  if (active_host == nullptr) std::fprintf(stderr, "gauge host: %s called while no host drives the module\n", service);
  return active_host;
}

// The service argument is both the method called and, as text, the name in the complaint. The
// services return void, so a module gets no sign that its call was dropped.
#define TRAMPOLINE(service, ...)                           \
  if (Host* host = host_or_complain(#service); host) host->service(__VA_ARGS__)

void GAUGE_CALL query_elements(ElementBase* root) { TRAMPOLINE(service_query_elements, root); }
void GAUGE_CALL install_elements(ElementBase* root, std::uint32_t value) {
  TRAMPOLINE(service_install_elements, root, value);
}
void GAUGE_CALL init_elements(ElementBase* root) { TRAMPOLINE(service_init_elements, root); }
void GAUGE_CALL update_elements(ElementBase* root) { TRAMPOLINE(service_update_elements, root); }
void GAUGE_CALL generate_elements(ElementBase* root, std::uint32_t value) {
  TRAMPOLINE(service_generate_elements, root, value);
}
void GAUGE_CALL draw_elements(ElementBase* root) { TRAMPOLINE(service_draw_elements, root); }
void GAUGE_CALL kill_elements(ElementBase* root) { TRAMPOLINE(service_kill_elements, root); }
void GAUGE_CALL install_mouse(MouseRegion* regions, GaugeDescriptor* descriptor, void* image_location) {
  TRAMPOLINE(service_install_mouse, regions, descriptor, image_location);
}
void GAUGE_CALL register_mouse(MouseRegion* regions, GaugeDescriptor* descriptor) {
  TRAMPOLINE(service_register_mouse, regions, descriptor);
}
void GAUGE_CALL unregister_mouse(MouseRegion* regions, GaugeDescriptor* descriptor) {
  TRAMPOLINE(service_unregister_mouse, regions, descriptor);
}
void GAUGE_CALL send_event(std::uint32_t key_event, std::uint32_t value) {
  TRAMPOLINE(service_send_event, key_event, value);
}
void GAUGE_CALL init_variable(VariableBinding* variable) { TRAMPOLINE(service_init_variable, variable); }
void GAUGE_CALL read_variable(VariableBinding* variable) { TRAMPOLINE(service_read_variable, variable); }

#undef TRAMPOLINE

// Each slot gets its own function, because a plain function pointer carries no data and
// trapped_service needs the slot number.
template <int Slot>
void GAUGE_CALL trap() {
  if (Host* host = host_or_complain("a trapped service"); host) host->trapped_service(Slot);
}

// The sequence 0 to 23 fills the leading slots, so query_elements is slot 24 and draw_elements is
// slot 29. The numbers 30, 35, 37 and 39 continue that count by hand and must be changed if an
// entry before them is added or moved.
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

PanelServices* panel_services_table() { return &services_table; }

// Saving the previous host lets scopes nest: if host B is marked inside host A's scope, the end of
// B's scope brings A back. Scopes must end in reverse order, on the thread where they began.
ActiveHost::ActiveHost(Host* host) : previous_(active_host) { active_host = host; }
ActiveHost::~ActiveHost() { active_host = previous_; }
Host* ActiveHost::current() { return active_host; }
