#pragma once
// What went wrong while a command drove gauges, reported when it ends: each
// module fault and each rule a module broke, on standard error, and the status
// they call for.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/load/exit_status.h"
#include "host/load/module_fault.h"
#include "host/run/host.h"
#include "host/run/panel.h"

class Findings {
 public:
  // The violations written out at most; the rest are counted.
  static constexpr std::size_t kKeptViolations = 100;

  // `gauge` names the gauge in a command that drives several; empty for one.
  void add_violations(const std::vector<std::string>& violations, const std::string& gauge = {});
  void add_violations(const Host& host, const std::string& gauge = {}) { add_violations(host.violations(), gauge); }
  // Ends the gauge's life (kill, then unload) and takes its violations.
  void end_gauge(Host& host, const std::string& gauge = {});
  void add_fault(const ModuleFault& fault);
  // Takes every gauge's violations, named by its gauge name, and clears its
  // trace: after every round of a long run, memory stays flat.
  void take_violations(Panel& panel);
  // Every gauge's violations not yet taken, and every gauge's fault, at the end.
  void add_panel(Panel& panel);

  // Writes them on standard error (a native module's fault was written by the
  // guard as it happened) and returns the first fault's status, else
  // ExitStatus::Violations when a module broke a rule, else ExitStatus::Done.
  ExitStatus report() const;

 private:
  std::vector<std::string> violations_;  // as written, "GAUGE: violation: ..."
  std::size_t violation_count_ = 0;
  std::vector<ModuleFault> faults_;
};

// How main reports a fault that ended a command: as report() does; its status.
ExitStatus report_fault(const ModuleFault& fault);
