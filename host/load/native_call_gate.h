#pragma once
// Calls into a module loaded into this process: a module address is a function
// of this process, called in the platform's convention for gauge code, under the
// guard that stops a crash or a call that does not return (native_call_guard.h).
// A stopped call raises ModuleFault; the module is faulted from then on, and
// every later call raises the same fault. A callback that faults inside a
// service the module called stops the call that entered the module: the
// module's code runs on to its return without the host's services, and the call
// then raises the fault.
#include <optional>

#include "host/load/call_gate.h"
#include "host/load/module_fault.h"
#include "host/load/native_call_guard.h"

class NativeCallGate final : public CallGate {
 public:
  explicit NativeCallGate(NativeModuleSite site) : site_(std::move(site)) {}

  void set_call_limit(double seconds) override { limit_seconds_ = seconds; }
  bool faulted() const override { return fault_.has_value(); }
  void routine(ModuleAddress code, const char* what) override;
  void routine(ModuleAddress code, std::uint32_t value, const char* what) override;
  double input_callback(ModuleAddress code, ModuleAddress variable, const char* what) override;
  double value_transform(ModuleAddress code, double value, const char* what) override;
  std::uint32_t region_handler(ModuleAddress code, std::uint32_t position, std::uint32_t event_flags,
                               const char* what) override;

 private:
  template <typename Call>
  auto enter(const char* what, Call&& call);

  NativeModuleSite site_;
  double limit_seconds_ = kDefaultCallLimitSeconds;
  std::optional<ModuleFault> fault_;
};
