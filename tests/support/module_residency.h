#pragma once
// Whether a module file is mapped in this process, itself or as the private
// copy a native module is loaded from (host/load/native_library.h): after the
// host unloads a module, a fresh load must find it gone, or its state would
// carry over.
bool module_resident(const char* path);
