#pragma once
// Whether a module file is mapped in this process, itself or as the private
// copy a native module is loaded from (host/load/native_library.h): after the
// host unloads a module, a fresh load must find it gone, or its state would
// carry over.
#include <string>
#include <vector>

bool module_resident(const char* path);

#if !defined(_WIN32)
// The names of the files this process has mapped, as /proc/self/maps lists them.
std::vector<std::string> mapped_names();
#endif
