#pragma once
// The panel as a round left it: a snapshot of what it shows, which build of the
// panel it is, what drives it, and what the workbench page shows beside it.
// Made under the panel's lock, then read by whoever paints or pushes, on any
// thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/run/panel_snapshot.h"
#include "host/workbench/panel_state.h"

// What drives a panel without a simulator's feed.
inline constexpr const char* kReplayingSource = "replaying";  // a recorded flight playing
inline constexpr const char* kManualSource = "manual";        // no one but the page

// Counts the changes of what a page asks the panel again for when they come:
// the panel built again, a gauge faulted, a module file refused or taken, a
// gauge no longer fed or fed again.
class PanelRevision {
 public:
  // What the panel is now; its revision, one more when any of it changed.
  std::uint64_t note(std::uint64_t builds, std::size_t faults, std::uint64_t refusals, std::vector<bool> unfed) {
    const auto now = std::make_tuple(builds, faults, refusals);
    if (now != noted_ || unfed != unfed_) {
      noted_ = now;
      unfed_ = std::move(unfed);
      ++revision_;
    }
    return revision_;
  }
  // By gauge, as last noted: on a fed panel, none of its variables is fed.
  bool unfed(std::size_t gauge) const { return gauge < unfed_.size() && unfed_[gauge]; }

 private:
  std::tuple<std::uint64_t, std::size_t, std::uint64_t> noted_;
  std::vector<bool> unfed_;
  std::uint64_t revision_ = 0;
};

struct PanelFrame {
  std::shared_ptr<const PanelSnapshot> scene;
  // Counts the panel's builds: a frame of another build shows other gauges.
  std::uint64_t build = 0;
  std::uint64_t round = 0;  // counts the rounds that left a frame, from 1
  // "live", "lost" or "waiting" (a simulator's feed), "replaying" (a recorded flight), or "manual".
  std::string source;
  std::optional<std::string> feed;  // the feed's state; none without a feed
  // Changes when the gauges do (built again, or one faulted): a page then asks
  // for the panel again.
  std::uint64_t panel = 0;
  std::shared_ptr<const PanelState> state;
  std::uint64_t state_number = 0;  // counts the states that differed from the one before, from 1
};
