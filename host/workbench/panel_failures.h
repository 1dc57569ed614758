#pragma once
// The systems failed on a panel: those the page fails, and those a recorded
// flight fails at its time. A system counts when a gauge's failure records
// name it, or the flight fails it.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "host/run/panel.h"
#include "host/workbench/flight_player.h"
#include "host/workbench/workbench_answers.h"

// Adds the systems the gauge's failure records name (system 0 names none).
void add_failure_systems(const Panel::Gauge& gauge, std::set<std::uint32_t>& systems);

class PanelFailures {
 public:
  // `flight`: the flight playing on the panel, if any.
  std::set<std::uint32_t> systems(const Panel& panel, const FlightPlayer* flight) const;
  // From the page; WorkbenchError (NotFound) for a system that fails nothing of the panel.
  void set(std::uint32_t system, bool failed, const Panel& panel, const FlightPlayer* flight);
  // The systems a lost feed fails (serve --when-lost fail), none while it is not lost; whether they changed.
  bool set_lost(std::set<std::uint32_t> systems);
  // Fails each system the page or the flight fails, and repairs the others.
  void apply(Panel& panel, const FlightPlayer* flight) const;
  FailuresAnswer answer(const Panel& panel, const FlightPlayer* flight) const;
  // The answer as each round shows it, made again only when what it shows
  // changed; forget() after the panel is built again.
  std::shared_ptr<const FailuresAnswer> shown(const Panel& panel, const FlightPlayer* flight);
  void forget() { shown_.reset(); }

 private:
  std::set<std::uint32_t> failed_;  // from the page
  std::set<std::uint32_t> lost_;    // by a lost feed
  // What the answer shows, in few words (the same words, the same answer), and the answer.
  std::vector<std::uint32_t> words(const Panel& panel, const FlightPlayer* flight) const;
  std::optional<std::pair<std::vector<std::uint32_t>, std::shared_ptr<const FailuresAnswer>>> shown_;
};
