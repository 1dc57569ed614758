/*
 * Looks the module up without loading it or adding a reference.
 */
#include "tests/support/module_residency.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

bool module_resident(const char* path) { return GetModuleHandleA(path) != nullptr; }
