#pragma once
// A simulator's feed as one panel meets it, or none: the newest record at the
// start of each round, the gauges' key events sent to the simulator, and what
// the page is told of it.
#include <cstdint>
#include <optional>
#include <set>

#include "host/feed/feed.h"
#include "host/run/simulation.h"
#include "host/workbench/workbench_answers.h"

class PanelFeed {
 public:
  // The feed outlives the panel; null: none.
  explicit PanelFeed(Feed* feed);

  // Sets the variables of the newest record not yet applied.
  void apply(Simulation& simulation) const;
  // The simulation's key events go to the simulator from now on.
  void connect(Simulation& simulation) const;
  std::optional<FeedView> view() const;
  std::optional<FeedStatus> status() const;
  // What its records carry; none without a feed.
  const std::set<std::uint32_t>& carried() const { return carried_; }

  // Why a key event of a press did not reach the simulator, when it did not:
  // `before` is unsent() taken before the press.
  std::uint64_t unsent() const;
  const char* why_not_sent(std::uint64_t before) const;

 private:
  Feed* feed_;
  std::set<std::uint32_t> carried_;
};
