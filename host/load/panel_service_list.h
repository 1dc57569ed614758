#pragma once
// The panel services a module may call, listed once. Each entry is the
// service's name: its entry of PanelServices and of the services' layout table
// (frame/panel_services.h), which give its slot and the words it takes, and the
// member of the host that answers it. From this list come the native table's
// trampolines (service_table.cpp), the emulated calls' argument counts and
// their dispatch (emulated_call_gate.cpp), and the answers the host declares
// (service_answers.h). Every other entry of the table traps.
#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "frame/panel_services.h"
#include "host/inspect/module_memory.h"

#define GAUGE_PANEL_SERVICES(SERVICE) \
  SERVICE(query_elements)             \
  SERVICE(install_elements)           \
  SERVICE(init_elements)              \
  SERVICE(update_elements)            \
  SERVICE(generate_elements)          \
  SERVICE(draw_elements)              \
  SERVICE(kill_elements)              \
  SERVICE(install_mouse)              \
  SERVICE(register_mouse)             \
  SERVICE(unregister_mouse)           \
  SERVICE(send_event)                 \
  SERVICE(init_variable)              \
  SERVICE(read_variable)

// An entry's index in the table: its place in the 32-bit layout, a word each.
constexpr std::uint32_t service_slot(const Field& entry) { return entry.at32 / 4; }
inline constexpr std::uint32_t kServiceSlotCount = kPanelServicesLayout.size.bytes32 / 4;

// The most arguments a service takes, and a call's arguments as the module's
// words: addresses in its memory, and 32-bit values widened.
inline constexpr std::size_t kMostServiceArguments = 3;
using ServiceArguments = std::array<ModuleAddress, kMostServiceArguments>;

namespace panel_service {

// The words an entry's function type takes.
template <typename Entry>
struct Shape;
template <typename... Arguments>
struct Shape<void(GAUGE_CALL*)(Arguments...)> {
  static constexpr std::uint32_t arguments = sizeof...(Arguments);
  // The host's answer: the module's pointers as addresses in its memory, its words as they are.
  using Answer = void(std::conditional_t<std::is_pointer_v<Arguments>, ModuleAddress, Arguments>...);
  static_assert(arguments <= kMostServiceArguments);
};

// A service's name, slot and argument count, by slot.
struct Row {
  const char* name = nullptr;  // null for an entry that traps
  std::uint32_t arguments = 0;
};

constexpr std::array<Row, kServiceSlotCount> rows() {
  std::array<Row, kServiceSlotCount> table{};
#define GAUGE_PANEL_SERVICE_ROW(service)                                     \
  table[service_slot(kPanelServicesLayout.service)] = {kPanelServicesLayout.service.name, \
                                                       Shape<decltype(PanelServices::service)>::arguments};
  GAUGE_PANEL_SERVICES(GAUGE_PANEL_SERVICE_ROW)
#undef GAUGE_PANEL_SERVICE_ROW
  return table;
}

}  // namespace panel_service

// The service in a slot: its name ("host_send_event") and the words it takes; a
// slot out of the table, or one that traps, has no name.
constexpr panel_service::Row panel_service_in(std::uint32_t slot) {
  constexpr auto table = panel_service::rows();
  return slot < table.size() ? table[slot] : panel_service::Row{};
}

// The type of the host's answer to a service: `service_answer_t<decltype(PanelServices::install_mouse)>`.
template <typename Entry>
using service_answer_t = typename panel_service::Shape<Entry>::Answer;

// Declares, in the class that answers the services, one member per service of
// its answer's type: GAUGE_PANEL_SERVICES(GAUGE_DECLARE_SERVICE_ANSWER).
#define GAUGE_DECLARE_SERVICE_ANSWER(service) service_answer_t<decltype(PanelServices::service)> service;

// Calls an answer with a call's arguments, each word as its parameter takes it.
template <typename Answerer, typename... Parameters>
void call_service_answer(Answerer& answerer, void (Answerer::*answer)(Parameters...), const ServiceArguments& arguments) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (answerer.*answer)(Parameters(arguments[I])...);
  }(std::index_sequence_for<Parameters...>());
}
