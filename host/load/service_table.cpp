#include "host/load/service_table.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "host/load/call_gate.h"
#include "host/load/module_fault.h"
#include "host/load/native_call_guard.h"
#include "host/load/service_sink.h"

namespace {

thread_local ServiceSink* active_sink = nullptr;
thread_local const CallGate* active_gate = nullptr;

// Module code has no unwind tables: nothing may be thrown back into it, so a
// service that fails is reported to the sink and returns.
void forward(std::uint32_t slot, const ServiceArguments& arguments) {
  const char* name = panel_service_in(slot).name;
  if (name == nullptr) name = "a trapped service";
  if (active_sink == nullptr) {
    std::fprintf(stderr, "gauge host: %s called while no host drives the module\n", name);
    return;
  }
  if (active_gate != nullptr && active_gate->faulted()) return;
  // The host's time, not the module's.
  struct HostTime {
    HostTime() { native_call_guard::host_call_begins(); }
    ~HostTime() { native_call_guard::host_call_ends(); }
  } host_time;
  try {
    active_sink->answer(slot, arguments);
  } catch (const ModuleFault&) {
    // A callback the service ran faulted; the gate raises it once the module's code returns.
  } catch (const std::exception& e) {
    active_sink->service_failed(name, e.what());
  }
}

ModuleAddress word_of(const void* pointer) { return ModuleAddress(reinterpret_cast<std::uintptr_t>(pointer)); }
ModuleAddress word_of(std::uint32_t value) { return value; }

// The entry of a service: its arguments as the module's words, to the sink.
template <std::uint32_t Slot, typename Entry>
struct Trampoline;
template <std::uint32_t Slot, typename... Arguments>
struct Trampoline<Slot, void(GAUGE_CALL*)(Arguments...)> {
  static void GAUGE_CALL call(Arguments... arguments) { forward(Slot, ServiceArguments{word_of(arguments)...}); }
};

template <std::uint32_t Slot>
void GAUGE_CALL trap() {
  forward(Slot, {});
}

// Every entry traps but the services' own; the table is one pointer-sized
// entry per slot, so the traps go in slot by slot.
template <std::uint32_t... Slots>
PanelServices make_table(std::integer_sequence<std::uint32_t, Slots...>) {
  static_assert(sizeof(PanelServices) == sizeof(ServiceSlot) * sizeof...(Slots));
  PanelServices table{};
  const ServiceSlot traps[] = {trap<Slots>...};
  std::memcpy(&table, traps, sizeof traps);
#define GAUGE_SERVICE_TRAMPOLINE(service) \
  table.service = Trampoline<service_slot(kPanelServicesLayout.service), decltype(PanelServices::service)>::call;
  GAUGE_PANEL_SERVICES(GAUGE_SERVICE_TRAMPOLINE)
#undef GAUGE_SERVICE_TRAMPOLINE
  return table;
}

PanelServices services_table = make_table(std::make_integer_sequence<std::uint32_t, kServiceSlotCount>());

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
