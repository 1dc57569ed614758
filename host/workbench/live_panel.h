#pragma once
// The panel a workbench keeps live, and what each of its gauges reads: built
// from a layout, and built again from another (a module added) in its place.
// When the other cannot be built, the panel goes back to the layout it had,
// and failing that to that layout without its gauges, so there is always a
// panel to run.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/run/panel.h"
#include "host/workbench/gauge_variables.h"

class LivePanel {
 public:
  // Builds the panel of `layout` over the simulation, which outlives it. Throws
  // what reading and loading its modules throw.
  LivePanel(const PanelLayout& layout, Simulation& simulation);

  Panel& panel() { return *panel_; }
  const Panel& panel() const { return *panel_; }
  const PanelLayout& layout() const { return panel_->layout(); }
  // By gauge, the variables each reads (gauge_variables.h).
  const std::vector<std::vector<GaugeVariable>>& reads() const { return reads_; }
  bool reads_variable(std::uint32_t id) const { return read_ids_.count(id) != 0; }
  // Every variable a gauge reads, by id.
  const std::set<std::uint32_t>& read_ids() const { return read_ids_; }
  // Counts the builds: a page's paint of an earlier one gets the whole panel.
  std::uint64_t builds() const { return builds_; }

  // Whether every module of the panel would load again; WorkbenchError
  // (Refused) naming the first that would not, its message after `why`.
  void check_modules(const std::string& why) const;
  // The panel built from `layout` in place of this one. When that fails, the
  // panel is built again as it was (failing that, without its gauges), and
  // WorkbenchError (Refused) says why, its message after `why`.
  void rebuild(const PanelLayout& layout, const std::string& why);
  // The same gauges laid out anew, running on (Panel::relayout); counted as a
  // build, since the pages' pictures are of the old layout. Throws
  // WorkbenchError (Refused), the panel left as it was.
  void relayout(const PanelLayout& layout);
  // A gauge's module loaded again from its file (Panel::reload_gauge), what it
  // reads found again; counted as a build. Throws what loading throws, the
  // old gauge left running.
  void reload_gauge(std::size_t index);

 private:
  void build(const PanelLayout& layout);
  void take_reads(std::vector<std::vector<GaugeVariable>> reads);

  Simulation& simulation_;
  std::unique_ptr<Panel> panel_;
  std::vector<std::vector<GaugeVariable>> reads_;
  std::set<std::uint32_t> read_ids_;
  std::uint64_t builds_ = 0;
};
