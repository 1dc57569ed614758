/*
 * Asks the loader for an existing mapping and drops the reference gained.
 */
#include "tests/support/module_residency.h"

#include <dlfcn.h>

bool module_resident(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}
