/*
 * Lays out the records through which a module and its host find each other: the Linkage lists the
 * module's gauge descriptors, a descriptor leads to its routines and root element, and the import
 * table gives the host a place to store the services pointer. As with the element records, each
 * struct has a constexpr table of offsets for both pointer sizes and a pin that binds them.
 * VariableBinding is defined here because element records embed it by value.
 */
#pragma once
// The records a module exports and the gauge descriptor the host reaches through
// them. Records are packed to 4 bytes: a double is not moved to an 8-byte boundary.
// Words the host owns are pointer-sized, so a host may keep a pointer in them.
#include <cstdint>

#include "frame/calling_convention.h"
#include "frame/record_layout.h"

// Names alone are enough here, since these types are first used through pointers; ElementBase is
// defined in element_records.h, which includes this header.
struct ElementBase;
struct GaugeDescriptor;
struct PanelServices;

using ModuleRoutine = void(GAUGE_CALL*)();
using GaugeRoutine = void(GAUGE_CALL*)();
using GaugeValueRoutine = void(GAUGE_CALL*)(std::uint32_t value);

// Values from the record format that the host and module must agree on, so changing one changes
// the binary contract.
inline constexpr std::uint32_t kModuleKind = 0x13;
inline constexpr std::uint32_t kServicesImportId = 0x0F;
inline constexpr std::uint32_t kDescriptorVersion = 610;

// The layout tables, one per record, beside the structs they pin.

inline constexpr struct LinkageLayoutTable {
  // Two routines and two list cells are pointer-sized, so 32 bytes grow by 4 * 4 to 48. On 64-bit
  // the load routine sits at offset 4, straight after a 32-bit word.
  RecordSize size;
  Field module_kind, load, unload, zero, gauges;
} kLinkageLayout{
    .size = {.name = "Linkage", .bytes32 = 32, .bytes64 = 48},
    .module_kind = {.name = "module kind", .kind = FieldKind::Bits, .at32 = 0, .at64 = 0},
    .load = {.name = "load routine", .kind = FieldKind::Code, .at32 = 4, .at64 = 4},
    .unload = {.name = "unload routine", .kind = FieldKind::Code, .at32 = 8, .at64 = 12},
    .zero = {.name = "zero", .kind = FieldKind::Word, .at32 = 12, .at64 = 20, .count = 3},
    .gauges = {.name = "gauge list", .kind = FieldKind::Pointer, .at32 = 24, .at64 = 32, .count = 2},
};

// Comes before the import table's layout, which takes the address of this size for its two
// entries.
inline constexpr struct ImportEntryLayoutTable {
  RecordSize size;
  Field id, services;
} kImportEntryLayout{
    .size = {.name = "import entry", .bytes32 = 8, .bytes64 = 12},
    .id = {.name = "id", .kind = FieldKind::Bits, .at32 = 0, .at64 = 0},
    .services = {.name = "services table", .kind = FieldKind::HostWord, .at32 = 4, .at64 = 4},
};

// Two entries back to back: the second starts at 8, or at 12 on 64-bit, with no padding between.
inline constexpr struct ImportTableLayoutTable {
  RecordSize size;
  Field panel, terminator;
} kImportTableLayout{
    .size = {.name = "ImportTable", .bytes32 = 16, .bytes64 = 24},
    .panel = {.name = "services entry", .kind = FieldKind::Record, .at32 = 0, .at64 = 0,
              .record = &kImportEntryLayout.size},
    .terminator = {.name = "terminator", .kind = FieldKind::Record, .at32 = 8, .at64 = 12,
                   .record = &kImportEntryLayout.size},
};

// Nine pointers, the name, the root cell and seven routines, lie between the version and the first
// zero word. That word is thus at 4 + 36 = 40, or 4 + 72 = 76, and the sizes differ by 9 * 4 = 36
// bytes.
inline constexpr struct DescriptorLayoutTable {
  RecordSize size;
  Field version, name, root_cell, query, install, init, update, generate, draw, kill, zero_after_routines,
      default_size, zero_tail;
} kDescriptorLayout{
    .size = {.name = "GaugeDescriptor", .bytes32 = 88, .bytes64 = 124},
    .version = {.name = "version", .kind = FieldKind::Word, .at32 = 0, .at64 = 0},
    .name = {.name = "name", .kind = FieldKind::Pointer, .at32 = 4, .at64 = 4},
    .root_cell = {.name = "root cell", .kind = FieldKind::Pointer, .at32 = 8, .at64 = 12},
    .query = {.name = "gauge_query", .kind = FieldKind::Code, .at32 = 12, .at64 = 20},
    .install = {.name = "gauge_install", .kind = FieldKind::Code, .at32 = 16, .at64 = 28},
    .init = {.name = "gauge_init", .kind = FieldKind::Code, .at32 = 20, .at64 = 36},
    .update = {.name = "gauge_update", .kind = FieldKind::Code, .at32 = 24, .at64 = 44},
    .generate = {.name = "gauge_generate", .kind = FieldKind::Code, .at32 = 28, .at64 = 52},
    .draw = {.name = "gauge_draw", .kind = FieldKind::Code, .at32 = 32, .at64 = 60},
    .kill = {.name = "gauge_kill", .kind = FieldKind::Code, .at32 = 36, .at64 = 68},
    .zero_after_routines = {.name = "zero after the routines", .kind = FieldKind::Word, .at32 = 40, .at64 = 76},
    .default_size = {.name = "default size", .kind = FieldKind::Word, .at32 = 44, .at64 = 80},
    .zero_tail = {.name = "zero tail", .kind = FieldKind::Word, .at32 = 48, .at64 = 84, .count = 10},
};

// The current value lands at 12 on 32-bit and 20 on 64-bit, neither a multiple of 8, so it relies
// on the 4-byte packing.
inline constexpr struct VariableLayoutTable {
  RecordSize size;
  Field variable_id, host_owned_a, host_owned_b, current_value, host_owned_tail;
} kVariableLayout{
    .size = {.name = "VariableBinding", .bytes32 = 28, .bytes64 = 36},
    .variable_id = {.name = "variable id", .kind = FieldKind::Word, .at32 = 0, .at64 = 0},
    .host_owned_a = {.name = "binding", .kind = FieldKind::HostWord, .at32 = 4, .at64 = 4},
    .host_owned_b = {.name = "binding id", .kind = FieldKind::HostWord, .at32 = 8, .at64 = 12},
    .current_value = {.name = "current value", .kind = FieldKind::Double, .at32 = 12, .at64 = 20},
    .host_owned_tail = {.name = "host-owned tail", .kind = FieldKind::HostBytes, .at32 = 20, .at64 = 28, .count = 8},
};

#pragma pack(push, 4)

struct Linkage {
  std::uint32_t module_kind;
  ModuleRoutine load;
  ModuleRoutine unload;
  std::uint32_t zero[3];
  // The null in the second cell ends the list, so it must remain even though there is a single
  // gauge.
  GaugeDescriptor* gauges[2];  // this module's descriptor, then null
};
FRAME_PIN_RECORD(Linkage, kLinkageLayout, module_kind, load, unload, zero, gauges);

struct ImportEntry {
  std::uint32_t id;
  PanelServices* services;  // stored by the host before it calls the module
};
FRAME_PIN_RECORD(ImportEntry, kImportEntryLayout, id, services);

struct ImportTable {
  ImportEntry panel;
  // Same type as the entry before it, so the table can be walked as consecutive entries.
  ImportEntry terminator;
};
FRAME_PIN_RECORD(ImportTable, kImportTableLayout, panel, terminator);

struct GaugeDescriptor {
  std::uint32_t version;
  const char* name;
  // Reaches the root through a cell, so there are two steps from here to the element: the cell,
  // then the pointer in it.
  ElementBase** root_cell;  // one cell holding the root element
  GaugeRoutine query;
  // Install and generate take a 32-bit value while the other five routines take nothing; under
  // __stdcall the callee clears its arguments, so a wrong signature would unbalance the stack.
  GaugeValueRoutine install;
  GaugeRoutine init;
  GaugeRoutine update;
  GaugeValueRoutine generate;
  GaugeRoutine draw;
  GaugeRoutine kill;
  std::uint32_t zero_after_routines;
  std::uint32_t default_size;
  std::uint32_t zero_tail[10];
};
FRAME_PIN_RECORD(GaugeDescriptor, kDescriptorLayout, version, name, root_cell, query, install, init, update, generate,
                 draw, kill, zero_after_routines, default_size, zero_tail);

// Binds one simulation variable by id; the host writes its current value.
struct VariableBinding {
  std::uint32_t variable_id;
  std::uintptr_t host_owned_a;
  std::uintptr_t host_owned_b;
  double current_value;
  // Eight bytes on both targets, so it is a fixed 64-bit type and not a pointer-sized word like
  // the two above.
  std::uint64_t host_owned_tail;
};
FRAME_PIN_RECORD(VariableBinding, kVariableLayout, variable_id, host_owned_a, host_owned_b, current_value,
                 host_owned_tail);

#pragma pack(pop)
