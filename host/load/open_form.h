#pragma once
// The form a module file takes in this host, chosen from the file: a library
// for this platform is loaded by the system's loader; on Linux, a 32-bit Windows
// module runs under emulation. Fills `bitmaps` from the file. Throws ModuleError.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/inspect/bitmap.h"
#include "host/load/module_form.h"

std::unique_ptr<ModuleForm> open_module_form(const std::string& path, std::map<std::int32_t, Bitmap>& bitmaps);
