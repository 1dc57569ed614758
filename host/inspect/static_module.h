#pragma once
// A gauge module's records decoded from its bytes by the 32-bit or 64-bit
// layout, without running any of its code: Linkage, ImportTable, the gauge
// descriptor and name, the element tree with every field, scale tables, failure
// lists and, where it can be found from the file alone, the mouse-region list.
// Each record is kept whole, as its layout table describes it (decoded_record.h);
// what lies behind its pointers (the gauge's name, an element's children,
// failure list and scale table) is kept beside it. Every pointer is followed
// only after it is checked to land in the module; a malformed module gives a
// ModuleError naming the file and the record at fault.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/inspect/bitmap.h"
#include "host/inspect/decoded_record.h"
#include "host/inspect/module_memory.h"

struct DecodedElement {
  // The element's record by its kind's layout. Every element record begins with
  // its element base, so the base's fields read from it directly.
  DecodedRecord record;
  int parent = -1;  // index in walking order; -1 for the root
  int depth = 0;
  std::vector<int> children;            // indexes in walking order, behind its child list
  std::vector<DecodedRecord> failures;  // behind its failure list, with the closing all-zero entry
  std::vector<DecodedRecord> scale;     // behind a needle's scale table

  ModuleAddress address() const { return record.address(); }
  std::uint32_t kind() const { return record.word(kElementBaseLayout.kind); }
};

struct StaticModule {
  std::string path;
  std::size_t pointer_size = 0;
  DecodedRecord linkage;
  std::vector<ModuleAddress> gauges;        // the gauge list, up to and including its closing null
  ModuleAddress import_table_address = 0;
  std::vector<DecodedRecord> import_table;  // its entries, up to and including the terminator
  DecodedRecord descriptor;
  std::string gauge_name;                   // behind the descriptor's name
  std::vector<DecodedElement> elements;     // walking order: a parent before its children
  std::optional<std::vector<DecodedRecord>> regions;  // up to and including the list end
  ModuleAddress regions_address = 0;
  std::string regions_source;  // how the list was found, or why it could not be
  std::map<std::int32_t, Bitmap> bitmaps;
};

// The records reached from Linkage and ImportTable at the given image addresses.
StaticModule decode_records(const ModuleMemory& memory, ModuleAddress linkage, ModuleAddress import_table,
                            const std::string& path);

// The mouse-region list at address, up to and including its list end.
std::vector<DecodedRecord> decode_region_list(const ModuleMemory& memory, ModuleAddress address,
                                              const std::string& path);

std::string describe_decoded_element(const StaticModule& module, int index);
