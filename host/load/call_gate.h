#pragma once
// The one way into module code: the gauge routines, the load and unload
// routines, element callbacks and region handlers, each by its address in the
// module. A form of module (loaded into this process, or emulated) implements
// it; while module code runs, its service calls reach the connected sink.
#include <cstdint>

#include "host/inspect/module_memory.h"

class ServiceSink;

class CallGate {
 public:
  virtual ~CallGate() = default;

  void connect(ServiceSink* sink) { sink_ = sink; }
  // How long one call into module code may run, in seconds (0: no limit). A form
  // that counts its code's instructions instead keeps its own budget.
  virtual void set_call_limit(double) {}
  // Its code faulted: every call raises that fault (ModuleFault).
  virtual bool faulted() const = 0;

  // `what` names the routine or callback, for the messages of a module that misbehaves.
  virtual void routine(ModuleAddress code, const char* what) = 0;
  virtual void routine(ModuleAddress code, std::uint32_t value, const char* what) = 0;
  virtual double input_callback(ModuleAddress code, ModuleAddress variable, const char* what) = 0;
  virtual double value_transform(ModuleAddress code, double value, const char* what) = 0;
  virtual std::uint32_t region_handler(ModuleAddress code, std::uint32_t position, std::uint32_t event_flags,
                                       const char* what) = 0;

 protected:
  ServiceSink* sink() const { return sink_; }

 private:
  ServiceSink* sink_ = nullptr;
};
