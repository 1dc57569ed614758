#pragma once
// The workbench's event log: the key events, service calls and violations of
// every gauge of the panel, and the faults of its modules, numbered in order.
// The hosts' traces are emptied into it, so they do not grow while the panel
// runs; it keeps the latest kEventLogCapacity entries.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "frame/panel_services.h"
#include "host/run/host.h"
#include "host/run/panel.h"

inline constexpr std::size_t kEventLogCapacity = 20000;
// The most entries one request is given; a page asks again from the last.
inline constexpr std::size_t kEventsPerRequest = 2000;
// The services every gauge calls every round: the page hides them unless asked.
inline constexpr const char* kRoundServices[] = {
    kPanelServicesLayout.update_elements.name, kPanelServicesLayout.generate_elements.name,
    kPanelServicesLayout.draw_elements.name, kPanelServicesLayout.read_variable.name};

struct LoggedEvent {
  std::uint64_t sequence = 0;  // 1 for the first entry ever logged
  int gauge = -1;              // index in the panel
  std::string kind;            // "service", "event", "violation", "fault"
  std::string name;
  std::vector<std::pair<std::string, std::string>> args;
};

// A page of the log, as a request is given it.
struct EventsAnswer {
  std::vector<LoggedEvent> events;
  std::uint64_t first = 0, last = 0;
};

class EventLog {
 public:
  // Logs what the gauge's host traced since the last harvest, and empties its trace.
  void harvest(int gauge, Host& host);
  // The same for every gauge of the panel, and each gauge's fault once, when it first shows.
  void harvest(const Panel& panel);
  // The panel was built again: its gauges' faults are new ones.
  void forget_faults() { faults_logged_.clear(); }
  void add(int gauge, std::string kind, std::string name, std::vector<std::pair<std::string, std::string>> args = {});
  // The entries after `since`, oldest first, at most `limit`, of one gauge or (-1) all.
  std::vector<LoggedEvent> since(std::uint64_t since, int gauge, std::size_t limit) const;
  // The same, at most kEventsPerRequest, with the sequence to ask from next:
  // with a filter, the entries of other gauges read past count as seen.
  EventsAnswer page(std::uint64_t since, int gauge) const;
  std::uint64_t last() const { return next_ - 1; }
  // The sequence number of the oldest entry kept.
  std::uint64_t first() const { return entries_.empty() ? next_ : entries_.front().sequence; }

 private:
  std::deque<LoggedEvent> entries_;
  std::uint64_t next_ = 1;
  std::vector<bool> faults_logged_;  // by gauge
};
