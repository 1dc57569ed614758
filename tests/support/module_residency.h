#pragma once
// Whether a module file is mapped in this process: after the host unloads a
// module, a fresh load must find it gone, or its state would carry over.
bool module_resident(const char* path);
