#pragma once
// The fuel flow gauge's own module-level variable and the two routines that
// bind and refresh it around the element services.
#include "frame/runtime/gauge_routines.h"

// Variable 138: bound in gauge_init, refreshed in gauge_update, read by the needle.
extern VariableBinding fuel_flow_var;

namespace fuel_flow {

// The elements are initialized first, then fuel_flow_var is bound.
void GAUGE_CALL gauge_init();
// The elements are updated first, then fuel_flow_var is refreshed: the needle
// shows the value read by the previous update.
void GAUGE_CALL gauge_update();

}  // namespace fuel_flow
