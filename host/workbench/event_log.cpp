/*
 * Moves the hosts' traces into one bounded, numbered queue and reads it back by sequence number.
 * Harvesting appends through add, which numbers each entry and drops the oldest when full; page
 * wraps since and works out where the next request resumes.
 */
#include "host/workbench/event_log.h"

#include <algorithm>

void EventLog::harvest(int gauge, Host& host) {
  for (const TraceEntry& entry : host.trace()) {
    switch (entry.kind) {
      case TraceKind::Service: add(gauge, "service", entry.name, entry.args); break;
      case TraceKind::Event: add(gauge, "event", entry.name, entry.args); break;
      case TraceKind::Violation: add(gauge, "violation", entry.name, entry.args); break;
      default: break;
    }
  }
  // Without this the next harvest would log the same entries again.
  host.clear_trace();
}

void EventLog::harvest(const Panel& panel) {
  // Keeps the flags already set; gauges new to the list start as not logged.
  faults_logged_.resize(panel.gauges().size(), false);
  for (std::size_t i = 0; i < panel.gauges().size(); ++i) {
    const Panel::Gauge& gauge = panel.gauges()[i];
    harvest(int(i), *gauge.host);
    if (gauge.fault && !faults_logged_[i]) {
      add(int(i), "fault", gauge.fault->what());
      faults_logged_[i] = true;
    }
  }
}

void EventLog::add(int gauge, std::string kind, std::string name, std::vector<std::pair<std::string, std::string>> args) {
  entries_.push_back({next_++, gauge, std::move(kind), std::move(name), std::move(args)});
  if (entries_.size() > kEventLogCapacity) entries_.pop_front();
}

std::vector<LoggedEvent> EventLog::since(std::uint64_t since, int gauge, std::size_t limit) const {
  std::vector<LoggedEvent> found;
  // Sequence numbers rise by one along the deque.
  const std::uint64_t skip = since >= first() ? since - first() + 1 : 0;
  // With first() at 101, a `since` of 150 skips 50 entries and starts at 151. The min keeps a
  // `since` beyond the log at its end.
  for (auto it = entries_.begin() + std::ptrdiff_t(std::min<std::uint64_t>(skip, entries_.size()));
       it != entries_.end() && found.size() < limit; ++it)
    if (gauge < 0 || it->gauge == gauge) found.push_back(*it);
  return found;
}

EventsAnswer EventLog::page(std::uint64_t since_sequence, int gauge) const {
  EventsAnswer answer{since(since_sequence, gauge, kEventsPerRequest), first(), since_sequence};
  if (!answer.events.empty()) answer.last = answer.events.back().sequence;
  // A short page means the log was read to its end, so the next request can start after it; a full
  // one resumes from its last entry. The max keeps the answer from falling below what was asked.
  if (answer.events.size() < kEventsPerRequest) answer.last = std::max(since_sequence, last());
  return answer;
}
