#pragma once
// Where the panel's values come from (variable_sources.h), as its parts tell:
// what the page, a sweep or a flight set, what the feed carries and has sent,
// and whether it is lost. From that, the gauges nothing of the simulator
// drives, and the systems a lost feed fails (serve --when-lost fail).
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "host/workbench/flight_player.h"
#include "host/workbench/live_panel.h"
#include "host/workbench/panel_feed.h"
#include "host/workbench/panel_state.h"
#include "host/workbench/variable_sources.h"
#include "host/workbench/variable_sweep.h"

class PanelSources {
 public:
  explicit PanelSources(const PanelFeed& feed) : feed_(feed) {}

  // Set by the page or a sweep, until the feed applies a record; every variable
  // a flight records, as it plays or is moved to a time.
  void set_by_page(std::uint32_t id);
  void set_by_flight(const FlightRecording& recording);

  // What decides the sources now; it holds `status`, which outlives it.
  VariableSourcing now(const FeedStatus* status, const VariableSweep& sweep, const FlightPlayer* flight) const;
  // By gauge: on a fed panel, none of what it reads is fed, by the sources of
  // `values` (by id, each a gauge reads).
  static std::vector<bool> unfed(const LivePanel& live, const std::vector<PanelState::Value>& values, bool fed);
  // The systems the failure records of the gauges a lost feed fed name; none while it is not lost.
  std::set<std::uint32_t> lost_systems(const LivePanel& live, const FeedStatus* status) const;

 private:
  const PanelFeed& feed_;
  std::map<std::uint32_t, std::uint64_t> set_by_page_;  // by id: the feed's records applied when it was set
};
