/*
 * Gives the host's own service table as a module address.
 */
#include "host/load/native_library.h"

#include "host/load/service_table.h"

ModuleAddress NativeLibrary::services_table() const {
  return ModuleAddress(reinterpret_cast<std::uintptr_t>(native_services_table()));
}
