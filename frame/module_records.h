#pragma once
// The records a module exports and the gauge descriptor the host reaches through
// them. Records are packed to 4 bytes: a double is not moved to an 8-byte boundary.
// Words the host owns are pointer-sized, so a host may keep a pointer in them.
#include <cstdint>

#include "frame/calling_convention.h"
#include "frame/layout_pin.h"

struct ElementBase;
struct GaugeDescriptor;
struct PanelServices;

using ModuleRoutine = void(GAUGE_CALL*)();
using GaugeRoutine = void(GAUGE_CALL*)();
using GaugeValueRoutine = void(GAUGE_CALL*)(std::uint32_t value);

inline constexpr std::uint32_t kModuleKind = 0x13;
inline constexpr std::uint32_t kServicesImportId = 0x0F;
inline constexpr std::uint32_t kDescriptorVersion = 610;

#pragma pack(push, 4)

struct Linkage {
  std::uint32_t module_kind;
  ModuleRoutine load;
  ModuleRoutine unload;
  std::uint32_t zero[3];
  GaugeDescriptor* gauges[2];  // this module's descriptor, then null
};
FRAME_PIN_SIZE(Linkage, 32, 48);
FRAME_PIN_OFFSET(Linkage, module_kind, 0, 0);
FRAME_PIN_OFFSET(Linkage, load, 4, 4);
FRAME_PIN_OFFSET(Linkage, unload, 8, 12);
FRAME_PIN_OFFSET(Linkage, zero, 12, 20);
FRAME_PIN_OFFSET(Linkage, gauges, 24, 32);

struct ImportEntry {
  std::uint32_t id;
  PanelServices* services;  // stored by the host before it calls the module
};
FRAME_PIN_SIZE(ImportEntry, 8, 12);
FRAME_PIN_OFFSET(ImportEntry, id, 0, 0);
FRAME_PIN_OFFSET(ImportEntry, services, 4, 4);

struct ImportTable {
  ImportEntry panel;
  ImportEntry terminator;
};
FRAME_PIN_SIZE(ImportTable, 16, 24);
FRAME_PIN_OFFSET(ImportTable, panel, 0, 0);
FRAME_PIN_OFFSET(ImportTable, terminator, 8, 12);

struct GaugeDescriptor {
  std::uint32_t version;
  const char* name;
  ElementBase** root_cell;  // one cell holding the root element
  GaugeRoutine query;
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
FRAME_PIN_SIZE(GaugeDescriptor, 88, 124);
FRAME_PIN_OFFSET(GaugeDescriptor, version, 0, 0);
FRAME_PIN_OFFSET(GaugeDescriptor, name, 4, 4);
FRAME_PIN_OFFSET(GaugeDescriptor, root_cell, 8, 12);
FRAME_PIN_OFFSET(GaugeDescriptor, query, 12, 20);
FRAME_PIN_OFFSET(GaugeDescriptor, install, 16, 28);
FRAME_PIN_OFFSET(GaugeDescriptor, init, 20, 36);
FRAME_PIN_OFFSET(GaugeDescriptor, update, 24, 44);
FRAME_PIN_OFFSET(GaugeDescriptor, generate, 28, 52);
FRAME_PIN_OFFSET(GaugeDescriptor, draw, 32, 60);
FRAME_PIN_OFFSET(GaugeDescriptor, kill, 36, 68);
FRAME_PIN_OFFSET(GaugeDescriptor, zero_after_routines, 40, 76);
FRAME_PIN_OFFSET(GaugeDescriptor, default_size, 44, 80);
FRAME_PIN_OFFSET(GaugeDescriptor, zero_tail, 48, 84);

// Binds one simulation variable by id; the host writes its current value.
struct VariableBinding {
  std::uint32_t variable_id;
  std::uintptr_t host_owned_a;
  std::uintptr_t host_owned_b;
  double current_value;
  std::uint64_t host_owned_tail;
};
FRAME_PIN_SIZE(VariableBinding, 28, 36);
FRAME_PIN_OFFSET(VariableBinding, variable_id, 0, 0);
FRAME_PIN_OFFSET(VariableBinding, host_owned_a, 4, 4);
FRAME_PIN_OFFSET(VariableBinding, host_owned_b, 8, 12);
FRAME_PIN_OFFSET(VariableBinding, current_value, 12, 20);
FRAME_PIN_OFFSET(VariableBinding, host_owned_tail, 20, 28);

#pragma pack(pop)
