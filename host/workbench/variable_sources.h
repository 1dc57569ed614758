#pragma once
// Where each value of a panel fed by a simulator comes from: the simulator
// sends it (`fed`), sent it before it went silent (`held`: the feed is lost,
// the last value kept), does not send it at all (`unfed`: the host's own
// value), or the page set it (`set`: by hand, by a sweep or by a recorded
// flight). A gauge all of whose variables are unfed, on a fed panel, shows
// nothing a simulator drives.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "host/feed/feed.h"
#include "host/run/flight_recording.h"

enum class VariableSource { Fed, Held, Unfed, Set };
const char* variable_source_name(VariableSource source);  // "fed", "held", "unfed", "set"

// What decides a variable's source at one moment; each outlives it.
struct VariableSourcing {
  const FeedStatus* feed = nullptr;               // the feed's status now; null without a feed
  const std::set<std::uint32_t>* carried = nullptr;  // what the feed's records carry
  std::optional<std::uint32_t> swept;             // the variable a sweep runs
  const std::vector<RecordedVariable>* flown = nullptr;  // what a playing flight sets; null: none plays
  // What the page or a flight set, each with the feed's count of records applied then.
  const std::map<std::uint32_t, std::uint64_t>* set_by_page = nullptr;
};

// The latest to set it wins: a sweep and a playing flight set their variables
// over each record; a record sets its variables over what the page set, so
// what the page set stands until the feed applies a record again.
VariableSource source_of(std::uint32_t id, const VariableSourcing& sourcing);
