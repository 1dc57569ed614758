/*
 * Merges three causes of failure, the page, a lost feed and a recorded flight, into one state per
 * system. set and set_lost only change the sets kept here; apply then carries them to the panel.
 * answer reads each element's present failure from its host, so it shows a change of the sets
 * there only after apply. shown keeps the last answer and compares words to tell whether it still
 * holds.
 */
#include "host/workbench/panel_failures.h"

#include <string>

#include "host/inspect/element_kinds.h"
#include "host/workbench/workbench_error.h"

namespace {

bool flight_fails(const FlightPlayer* flight, std::uint32_t system) {
  return flight != nullptr && flight->failed().count(system) != 0;
}

}  // namespace

void add_failure_systems(const Panel::Gauge& gauge, std::set<std::uint32_t>& systems) {
  for (const DecodedElement& e : gauge.host->module().records().elements)
    for (const DecodedRecord& f : e.failures)
      if (f.word(kFailureLayout.system) != 0) systems.insert(f.word(kFailureLayout.system));
}

std::set<std::uint32_t> PanelFailures::systems(const Panel& panel, const FlightPlayer* flight) const {
  std::set<std::uint32_t> systems;
  for (const Panel::Gauge& gauge : panel.gauges()) add_failure_systems(gauge, systems);
  // Records naming 2 and 5 and a flight listing 5 and 9 give 2, 5 and 9, in that order.
  if (flight != nullptr)
    for (const std::uint32_t system : flight->recording().systems()) systems.insert(system);
  return systems;
}

void PanelFailures::set(std::uint32_t system, bool failed, const Panel& panel, const FlightPlayer* flight) {
  // Checked for repairs as well as failures, so an unknown system leaves failed_ untouched either
  // way.
  if (systems(panel, flight).count(system) == 0)
    throw WorkbenchError(WorkbenchError::Kind::NotFound,
                         "system " + std::to_string(system) + " fails no element of the panel");
  if (failed)
    failed_.insert(system);
  else
    failed_.erase(system);
}

bool PanelFailures::set_lost(std::set<std::uint32_t> systems) {
  if (systems == lost_) return false;
  lost_ = std::move(systems);
  return true;
}

void PanelFailures::apply(Panel& panel, const FlightPlayer* flight) const {
  for (const std::uint32_t system : systems(panel, flight)) {
    // One cause is enough, and a system is repaired only when none is left: if the page clears
    // system 3 while lost_ still has it, it stays failed. A system in failed_ that the panel and
    // flight no longer name is not visited, but is kept.
    if (failed_.count(system) != 0 || lost_.count(system) != 0 || flight_fails(flight, system))
      panel.fail_system(system);
    else
      panel.repair_system(system);
  }
}

FailuresAnswer PanelFailures::answer(const Panel& panel, const FlightPlayer* flight) const {
  FailuresAnswer answer;
  for (const std::uint32_t system : systems(panel, flight)) {
    FailuresAnswer::System entry{system, failed_.count(system) != 0, flight_fails(flight, system),
                                 lost_.count(system) != 0, {}};
    for (std::size_t g = 0; g < panel.gauges().size(); ++g) {
      const Host& host = *panel.gauges()[g].host;
      const auto& records = host.module().records().elements;
      for (std::size_t e = 0; e < records.size(); ++e)
        for (const DecodedRecord& f : records[e].failures)
          if (f.word(kFailureLayout.system) == system) {
            const std::uint32_t response = f.word(kFailureLayout.response);
            // An element without a live state in the host, its index past the end of elements(),
            // is shown with no failure.
            const FailureResponse now = e < host.elements().size() ? host.elements()[e].failure : FailureResponse::None;
            // One entry per matching record: an element with two records for this system is listed
            // twice. The response the record asks for is given beside the one in force now, as the
            // two can differ.
            entry.elements.push_back({int(g), panel.gauges()[g].layout.gauge, int(e),
                                      element_kind_name(records[e].kind()), response,
                                      failure_response_name(failure_response_for(response)),
                                      failure_response_name(now)});
          }
    }
    // A system known only from the flight is still listed, with no elements.
    answer.systems.push_back(std::move(entry));
  }
  return answer;
}

std::shared_ptr<const FailuresAnswer> PanelFailures::shown(const Panel& panel, const FlightPlayer* flight) {
  // The words are cheap to build each round, the answer is not. A caller still holding the earlier
  // answer keeps it alive, since it is replaced here and not altered.
  if (std::vector<std::uint32_t> now = words(panel, flight); !shown_ || now != shown_->first)
    shown_.emplace(std::move(now), std::make_shared<const FailuresAnswer>(answer(panel, flight)));
  return shown_->second;
}

std::vector<std::uint32_t> PanelFailures::words(const Panel& panel, const FlightPlayer* flight) const {
  std::vector<std::uint32_t> words;
  for (const Panel::Gauge& gauge : panel.gauges()) {
    const auto& records = gauge.host->module().records().elements;
    const auto& states = gauge.host->elements();
    for (std::size_t e = 0; e < records.size(); ++e)
      for (const DecodedRecord& f : records[e].failures) {
        const std::uint32_t system = f.word(kFailureLayout.system);
        words.push_back(system);
        words.push_back(std::uint32_t(e < states.size() ? states[e].failure : FailureResponse::None));
        // One bit per cause, so a change of cause alone makes a new answer: failed by the page and
        // by a lost feed gives 1 + 4 = 5, by the page alone 1.
        words.push_back((failed_.count(system) != 0 ? 1u : 0u) | (flight_fails(flight, system) ? 2u : 0u) |
                        (lost_.count(system) != 0 ? 4u : 0u));
      }
  }
  if (flight != nullptr)
    for (const std::uint32_t system : flight->recording().systems())
      words.push_back(system | (failed_.count(system) != 0 ? 0x80000000u : 0u) |
                      (flight_fails(flight, system) ? 0x40000000u : 0u));
  return words;
}
