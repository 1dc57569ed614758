/*
 * Runs module code in this process through one path: each public call casts the address to its
 * function type and hands a lambda to enter, which makes the guarded call and remembers the first
 * fault.
 */
#include "host/load/native_call_gate.h"

#include <type_traits>

#include "frame/panel_services.h"
#include "host/load/service_table.h"

namespace {

template <typename Function>
Function function_at(ModuleAddress code) {
  return reinterpret_cast<Function>(std::uintptr_t(code));
}

}  // namespace

template <typename Call>
auto NativeCallGate::enter(const char* what, Call&& call) {
  // A faulted module is not entered again.
  if (fault_) throw *fault_;
  // Makes this gate's sink the active one for the services the module calls.
  const ActiveServiceSink active(sink(), this);
  try {
    if constexpr (std::is_void_v<decltype(call())>) {
      guarded_call(site_, what, limit_seconds_, call);
      // A nested call's fault is stored by its own enter, and the outer call learns of it only
      // here, once the module has returned.
      if (fault_) throw *fault_;  // raised in a callback of a service this call made
    } else {
      const auto result = guarded_call(site_, what, limit_seconds_, call);
      if (fault_) throw *fault_;
      return result;
    }
  } catch (const ModuleFault& fault) {
    // Keeps the first fault, so later calls repeat the original cause.
    if (!fault_) fault_ = fault;
    throw;
  }
}

void NativeCallGate::routine(ModuleAddress code, const char* what) {
  enter(what, [&] { function_at<GaugeRoutine>(code)(); });
}

void NativeCallGate::routine(ModuleAddress code, std::uint32_t value, const char* what) {
  enter(what, [&] { function_at<GaugeValueRoutine>(code)(value); });
}

double NativeCallGate::input_callback(ModuleAddress code, ModuleAddress variable, const char* what) {
  return enter(what, [&] {
    return function_at<InputCallback>(code)(reinterpret_cast<VariableBinding*>(std::uintptr_t(variable)));
  });
}

double NativeCallGate::value_transform(ModuleAddress code, double value, const char* what) {
  return enter(what, [&] { return function_at<ValueTransformCallback>(code)(value); });
}

std::uint32_t NativeCallGate::region_handler(ModuleAddress code, std::uint32_t position, std::uint32_t event_flags,
                                             const char* what) {
  return enter(what, [&] { return function_at<RegionHandler>(code)(position, event_flags); });
}
