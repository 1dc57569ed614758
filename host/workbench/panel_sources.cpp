/*
 * Works out where values come from by remembering, for each variable set by hand or by a flight,
 * how many records the feed had applied at that moment. now() bundles those marks with the sweep,
 * the flight and the feed's status for source_of to judge. The answers by gauge then come from two
 * sides: unfed() reads sources already worked out, while lost_systems() asks the feed itself.
 */
#include "host/workbench/panel_sources.h"

#include <algorithm>

#include "host/workbench/panel_failures.h"

namespace {

std::uint64_t records_applied(const PanelFeed& feed) {
  const std::optional<FeedStatus> status = feed.status();
  return status ? status->applied : 0;
}

}  // namespace

// Set when 40 records are applied, the mark is 40; a variable the feed drives counts as set until
// the 41st makes the two numbers differ.
void PanelSources::set_by_page(std::uint32_t id) { set_by_page_[id] = records_applied(feed_); }

void PanelSources::set_by_flight(const FlightRecording& recording) {
  const std::uint64_t applied = records_applied(feed_);
  for (const RecordedVariable& v : recording.variables()) set_by_page_[v.id] = applied;
}

VariableSourcing PanelSources::now(const FeedStatus* status, const VariableSweep& sweep,
                                   const FlightPlayer* flight) const {
  // The bundle points into the feed, the flight and this object's marks, so it must not outlive
  // them.
  VariableSourcing sourcing{status, &feed_.carried(), std::nullopt, nullptr, &set_by_page_};
  if (sweep.settings()) sourcing.swept = sweep.settings()->id;
  if (flight != nullptr && flight->playing()) sourcing.flown = &flight->recording().variables();
  return sourcing;
}

std::vector<bool> PanelSources::unfed(const LivePanel& live, const std::vector<PanelState::Value>& values, bool fed) {
  const auto unfed_variable = [&](const GaugeVariable& v) {
    // The binary search relies on the values being sorted by id. An id that is not found does not
    // count as unfed.
    const auto at = std::lower_bound(values.begin(), values.end(), v.id,
                                     [](const PanelState::Value& value, std::uint32_t id) { return value.id < id; });
    return at != values.end() && at->id == v.id && at->source == VariableSource::Unfed;
  };
  std::vector<bool> unfed;
  // all_of is true of an empty list, so on a fed panel a gauge that reads nothing counts as unfed.
  for (const auto& reads : live.reads()) unfed.push_back(fed && std::all_of(reads.begin(), reads.end(), unfed_variable));
  return unfed;
}

std::set<std::uint32_t> PanelSources::lost_systems(const LivePanel& live, const FeedStatus* status) const {
  std::set<std::uint32_t> systems;
  if (status == nullptr || status->state != FeedStatus::State::Lost) return systems;
  const auto fed = [&](const GaugeVariable& v) {
    return feed_.carried().count(v.id) != 0 && std::find(status->fed.begin(), status->fed.end(), v.id) != status->fed.end();
  };
  const Panel& panel = live.panel();
  for (std::size_t i = 0; i < panel.gauges().size(); ++i) {
    // One variable both carried and already received is enough to fail the gauge; a gauge the feed
    // never drove keeps its systems out of the set.
    if (std::none_of(live.reads()[i].begin(), live.reads()[i].end(), fed)) continue;
    add_failure_systems(panel.gauges()[i], systems);
  }
  return systems;
}
