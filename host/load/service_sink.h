#pragma once
// Where a module's calls into the panel services arrive: the host driving it.
// Every module form (a library loaded into this process, or one run under
// emulation) turns the module's call into one of these, its arguments as the
// module's own words: addresses in its memory, and 32-bit values. What each
// service promises the module is written on its entry in frame/panel_services.h.
#include <cstdint>
#include <string>

#include "host/inspect/module_memory.h"

class ServiceSink {
 public:
  virtual void query_elements(ModuleAddress root) = 0;
  virtual void install_elements(ModuleAddress root, std::uint32_t install_value) = 0;
  virtual void init_elements(ModuleAddress root) = 0;
  virtual void update_elements(ModuleAddress root) = 0;
  virtual void generate_elements(ModuleAddress root, std::uint32_t generate_value) = 0;
  virtual void draw_elements(ModuleAddress root) = 0;
  virtual void kill_elements(ModuleAddress root) = 0;
  virtual void install_mouse(ModuleAddress regions, ModuleAddress descriptor, ModuleAddress image_location) = 0;
  virtual void register_mouse(ModuleAddress regions, ModuleAddress descriptor) = 0;
  virtual void unregister_mouse(ModuleAddress regions, ModuleAddress descriptor) = 0;
  virtual void send_event(std::uint32_t key_event, std::uint32_t value) = 0;
  virtual void init_variable(ModuleAddress variable) = 0;
  virtual void read_variable(ModuleAddress variable) = 0;
  // An entry no module may call, by its index in the table.
  virtual void trapped(int slot) = 0;
  // A service that could not be carried out (a record it was handed could not be read).
  virtual void service_failed(const char* service, const std::string& why) = 0;

 protected:
  ~ServiceSink() = default;
};
