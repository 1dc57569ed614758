/*
 * Builds a panel together with the variables each gauge reads, and keeps the two matched by gauge
 * index through rebuilds, relayouts and single reloads. Each change that succeeds ends in
 * take_reads, which replaces the lists, derives the id set from them and moves the build count.
 */
#include "host/workbench/live_panel.h"

#include "host/inspect/module_file.h"
#include "host/load/record_check.h"
#include "host/workbench/workbench_error.h"

LivePanel::LivePanel(const PanelLayout& layout, Simulation& simulation) : simulation_(simulation) { build(layout); }

void LivePanel::build(const PanelLayout& layout) {
  // The old panel's modules go first: where the host can make no private copy
  // of a module (native_library.h), a library loaded twice shares its data.
  panel_.reset();
  // A probe or load that throws from here on leaves panel_ null, with the old reads and count, so
  // rebuild has to build something else before it returns or throws.
  std::vector<std::vector<GaugeVariable>> reads;
  for (const PanelGaugeLayout& gauge : layout.gauges) reads.push_back(probe_gauge_variables(gauge.module));
  panel_ = std::make_unique<Panel>(layout, &simulation_);
  take_reads(std::move(reads));
}

void LivePanel::take_reads(std::vector<std::vector<GaugeVariable>> reads) {
  reads_ = std::move(reads);
  read_ids_.clear();
  for (const auto& gauge : reads_)
    for (const GaugeVariable& v : gauge) read_ids_.insert(v.id);
  ++builds_;
}

void LivePanel::relayout(const PanelLayout& layout) {
  std::vector<std::size_t> from;
  try {
    from = panel_->relayout(layout);
  } catch (const PanelFileError& e) {
    throw WorkbenchError(WorkbenchError::Kind::Refused, e.what());
  }
  std::vector<std::vector<GaugeVariable>> reads;
  // Each entry of from is a gauge's index before the relayout, so {1, 0} swaps the two lists
  // without probing again.
  for (const std::size_t g : from) reads.push_back(reads_[g]);
  take_reads(std::move(reads));
}

void LivePanel::reload_gauge(std::size_t index) {
  // Probed first: an index out of range or a module that fails to load throws before the running
  // gauge is touched.
  std::vector<GaugeVariable> probed = probe_gauge_variables(panel_->gauges().at(index).layout.module);
  panel_->reload_gauge(index);
  std::vector<std::vector<GaugeVariable>> reads = reads_;
  reads[index] = std::move(probed);
  take_reads(std::move(reads));
}

void LivePanel::check_modules(const std::string& why) const {
  for (const PanelGaugeLayout& g : layout().gauges) {
    try {
      check_module_file(*ModuleFile::read(g.module));
    } catch (const std::exception& e) {
      throw WorkbenchError(WorkbenchError::Kind::Refused,
                           why + ": the panel's module " + g.module + " could not be loaded again: " + e.what());
    }
  }
}

void LivePanel::rebuild(const PanelLayout& layout, const std::string& why) {
  // A copy, because build destroys the panel that layout() refers into.
  const PanelLayout before = this->layout();
  try {
    build(layout);
  } catch (const std::exception& e) {
    const std::string refused = why + ": " + e.what();
    try {
      build(before);
    } catch (const std::exception& again) {
      // A module that checked out but no longer loads: the panel goes on
      // empty, rather than not at all.
      PanelLayout empty = before;
      empty.gauges.clear();
      build(empty);
      throw WorkbenchError(WorkbenchError::Kind::Refused, refused + "; the panel could not be loaded again either (" +
                                                              again.what() + "), so it is shown without its gauges");
    }
    throw WorkbenchError(WorkbenchError::Kind::Refused, refused);
  }
}
