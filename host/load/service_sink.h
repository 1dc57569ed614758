#pragma once
// Where a module's calls into the panel services arrive: the host driving it.
// Every module form (a library loaded into this process, or one run under
// emulation) turns the module's call into the slot it called and its arguments
// as the module's own words (panel_service_list.h). What each service promises
// the module is written on its entry in frame/panel_services.h.
#include <cstdint>
#include <string>

#include "host/load/panel_service_list.h"

class ServiceSink {
 public:
  // The service in the slot (panel_service_in), called with the arguments; an
  // entry no module may call traps.
  virtual void answer(std::uint32_t slot, const ServiceArguments& arguments) = 0;
  // A service that could not be carried out (a record it was handed could not be read).
  virtual void service_failed(const char* service, const std::string& why) = 0;

 protected:
  ~ServiceSink() = default;
};
