#pragma once
// Calls into a module loaded into this process: a module address is a function
// of this process, called in the platform's convention for gauge code.
#include "host/load/call_gate.h"

class NativeCallGate final : public CallGate {
 public:
  void routine(ModuleAddress code, const char* what) override;
  void routine(ModuleAddress code, std::uint32_t value, const char* what) override;
  double input_callback(ModuleAddress code, ModuleAddress variable, const char* what) override;
  double value_transform(ModuleAddress code, double value, const char* what) override;
  std::uint32_t region_handler(ModuleAddress code, std::uint32_t position, std::uint32_t event_flags,
                               const char* what) override;
};
