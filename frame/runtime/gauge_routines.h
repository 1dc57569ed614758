#pragma once
// The runtime compiled into every module: the common forms of the seven gauge
// routines and the steps a gauge with extra calls composes its own from. (The
// records themselves, which the host reads too, are frame/'s headers.)
#include <cstdint>

#include "frame/panel_services.h"

// Defined by each gauge; the common routines reach the gauge through them.
extern ElementBase* gauge_root_cell;  // read afresh at every call
extern MouseRegion gauge_mouse_regions[];
extern GaugeDescriptor gauge_descriptor;

namespace frame {

// The services table the host stored in ImportTable, read at every call.
PanelServices* services();

void GAUGE_CALL on_module_load();
void GAUGE_CALL on_module_unload();

void GAUGE_CALL gauge_query();
void GAUGE_CALL gauge_install(std::uint32_t install_value);
void GAUGE_CALL gauge_init();
void GAUGE_CALL gauge_update();
void GAUGE_CALL gauge_generate(std::uint32_t generate_value);
void GAUGE_CALL gauge_draw();
void GAUGE_CALL gauge_kill();

// The steps of gauge_install, for gauges that put a call between them.
void install_elements(std::uint32_t install_value);
void install_and_register_mouse();

}  // namespace frame
