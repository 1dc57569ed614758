// The two records every module exports: how the host finds the gauge and where
// it leaves its services table.
#include "frame/runtime/gauge_routines.h"

extern "C" {

GAUGE_EXPORT ImportTable ImportTable = {
    .panel = {.id = kServicesImportId, .services = nullptr},
    .terminator = {.id = 0, .services = nullptr},
};

GAUGE_EXPORT Linkage Linkage = {
    .module_kind = kModuleKind,
    .load = frame::on_module_load,
#if defined(GAUGE_ONE_LOAD_UNLOAD_ROUTINE)
    .unload = frame::on_module_load,  // one empty routine serves both entries
#else
    .unload = frame::on_module_unload,
#endif
    .zero = {},
    .gauges = {&gauge_descriptor, nullptr},
};

}  // extern "C"
