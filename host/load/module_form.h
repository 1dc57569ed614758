#pragma once
// How a module is held by the host: loaded into this process, or run under
// emulation. Each form gives the module's memory, the gate into its code, the
// address of the host's services table as the module sees it, and buffers the
// host lends the module inside the memory the module can reach.
#include <cstddef>

#include "host/inspect/module_memory.h"
#include "host/load/call_gate.h"

class ModuleForm {
 public:
  virtual ~ModuleForm() = default;
  virtual const ModuleMemory& memory() const = 0;
  virtual CallGate& calls() = 0;
  // Where the exported records lie.
  virtual ModuleAddress linkage() const = 0;
  virtual ModuleAddress import_table() const = 0;
  virtual ModuleAddress services_table() const = 0;
  // A zeroed, writable buffer of the module's memory until it is released; its
  // last `guard` bytes are the host's, and a form that can see a write to them
  // as it happens stops the module there.
  virtual ModuleAddress lend(std::size_t size, std::size_t guard, const char* what) = 0;
  virtual void release(ModuleAddress address) = 0;
};
