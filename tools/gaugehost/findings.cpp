/*
 * Gathers violations and faults while gauges run, then turns them into lines on standard error and
 * one exit status. Violations pass through add_violations, which counts each one but keeps the
 * text of only the first kKeptViolations; faults are all kept, in order. A panel command calls
 * take_violations after each round, add_panel once at the end, and then report.
 */
#include "tools/gaugehost/findings.h"

#include <iostream>

void Findings::add_violations(const std::vector<std::string>& violations, const std::string& gauge) {
  for (const std::string& v : violations) {
    if (violations_.size() < kKeptViolations) violations_.push_back((gauge.empty() ? "" : gauge + ": ") + "violation: " + v);
    ++violation_count_;
  }
}

// The violations are read last, so those recorded during kill and unload are included.
void Findings::end_gauge(Host& host, const std::string& gauge) {
  host.kill();
  host.unload();
  add_violations(host, gauge);
}

void Findings::add_fault(const ModuleFault& fault) { faults_.push_back(fault); }

void Findings::take_violations(Panel& panel) {
  for (const Panel::Gauge& gauge : panel.gauges()) {
    add_violations(*gauge.host, gauge.layout.gauge);
    gauge.host->clear_trace();
  }
}

void Findings::add_panel(Panel& panel) {
  take_violations(panel);
  for (const Panel::Gauge& gauge : panel.gauges())
    if (gauge.fault) add_fault(*gauge.fault);
}

ExitStatus Findings::report() const {
  for (const ModuleFault& fault : faults_)
    if (!fault.reported()) std::cerr << "gaugehost: " << fault.what() << "\n";
  for (const std::string& line : violations_) std::cerr << "gaugehost: " << line << "\n";
  // With 130 violations, 100 are written above and this line says 30 more.
  if (violation_count_ > violations_.size())
    std::cerr << "gaugehost: " << violation_count_ - violations_.size() << " more violations\n";
  if (!faults_.empty()) return faults_.front().exit_status();
  return violation_count_ == 0 ? ExitStatus::Done : ExitStatus::Violations;
}

ExitStatus report_fault(const ModuleFault& fault) {
  Findings findings;
  findings.add_fault(fault);
  return findings.report();
}
