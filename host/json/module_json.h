#pragma once
// A module file's records, decoded without running it, as JSON, with the file's
// own facts (format, machine, exports, imports, resources, version) under "file".
#include "host/inspect/module_file.h"
#include "host/inspect/static_module.h"
#include "host/json/json.h"

Json static_module_json(const ModuleFile& file, const StaticModule& module);
