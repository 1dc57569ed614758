#pragma once
// The one static services table every module gets. Each entry is a trampoline
// into the host that is driving a module at the moment of the call; the entries
// no module may call trap and record a violation.
#include "frame/panel_services.h"

class Host;

PanelServices* panel_services_table();

// Marks the host whose module code is running, for the trampolines to find.
class ActiveHost {
 public:
  explicit ActiveHost(Host* host);
  ~ActiveHost();
  ActiveHost(const ActiveHost&) = delete;
  ActiveHost& operator=(const ActiveHost&) = delete;
  static Host* current();

 private:
  Host* previous_;
};
