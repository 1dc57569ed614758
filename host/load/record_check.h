#pragma once
// The one check of a module's records, over its memory, whichever form holds it
// (a file's image, a module loaded in this process): the records decode (every
// pointer lands in the module, every list ends within its bound, the element tree
// has no cycle) and they hold what the host relies on to drive the gauge. The
// loader and `gaugehost inspect` both run it; a problem is a ModuleError naming
// the file and the record at fault.
#include <cstdint>
#include <map>
#include <string>

#include "host/inspect/bitmap.h"
#include "host/inspect/static_module.h"

StaticModule check_module_records(const ModuleMemory& memory, ModuleAddress linkage, ModuleAddress import_table,
                                  const std::string& path);

// What decoded records must hold beyond their structure (module kind, one gauge,
// descriptor version, a static image at the root, sound scale tables, ...).
void check_record_rules(const StaticModule& records);

// A module file read without running it: its records and bitmaps, checked.
class ModuleFile;
StaticModule check_module_file(const ModuleFile& file);

// Every bitmap an element names is among the module's bitmaps (and a sprite's
// window, an icon's further pictures).
void check_module_bitmaps(const StaticModule& records, const std::map<std::int32_t, Bitmap>& bitmaps);

// Where the host stores its services table: the first import entry with id 0x0F.
ModuleAddress services_entry_address(const StaticModule& records);
