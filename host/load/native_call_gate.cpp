#include "host/load/native_call_gate.h"

#include "frame/panel_services.h"
#include "host/load/service_table.h"

namespace {

template <typename Function>
Function function_at(ModuleAddress code) {
  return reinterpret_cast<Function>(std::uintptr_t(code));
}

}  // namespace

void NativeCallGate::routine(ModuleAddress code, const char* what) {
  const ActiveServiceSink active(sink());
  guarded_call(site_, what, limit_seconds_, [&] { function_at<GaugeRoutine>(code)(); });
}

void NativeCallGate::routine(ModuleAddress code, std::uint32_t value, const char* what) {
  const ActiveServiceSink active(sink());
  guarded_call(site_, what, limit_seconds_, [&] { function_at<GaugeValueRoutine>(code)(value); });
}

double NativeCallGate::input_callback(ModuleAddress code, ModuleAddress variable, const char* what) {
  const ActiveServiceSink active(sink());
  return guarded_call(site_, what, limit_seconds_, [&] {
    return function_at<InputCallback>(code)(reinterpret_cast<VariableBinding*>(std::uintptr_t(variable)));
  });
}

double NativeCallGate::value_transform(ModuleAddress code, double value, const char* what) {
  const ActiveServiceSink active(sink());
  return guarded_call(site_, what, limit_seconds_, [&] { return function_at<ValueTransformCallback>(code)(value); });
}

std::uint32_t NativeCallGate::region_handler(ModuleAddress code, std::uint32_t position, std::uint32_t event_flags,
                                             const char* what) {
  const ActiveServiceSink active(sink());
  return guarded_call(site_, what, limit_seconds_,
                      [&] { return function_at<RegionHandler>(code)(position, event_flags); });
}
