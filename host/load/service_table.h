#pragma once
// The one static services table every module loaded into this process gets.
// Each entry is a trampoline into the sink whose module code is running at the
// moment of the call (set by the call gate); the entries no module may call trap.
#include "frame/panel_services.h"

class CallGate;
class ServiceSink;

PanelServices* native_services_table();

// Marks the sink that module code running on this thread reaches, for the
// duration of one call into the module through the gate; calls nest. A module
// whose gate has faulted reaches no sink: its code runs on to its return alone.
class ActiveServiceSink {
 public:
  ActiveServiceSink(ServiceSink* sink, const CallGate* gate);
  ~ActiveServiceSink();
  ActiveServiceSink(const ActiveServiceSink&) = delete;
  ActiveServiceSink& operator=(const ActiveServiceSink&) = delete;

 private:
  ServiceSink* previous_sink_;
  const CallGate* previous_gate_;
};
