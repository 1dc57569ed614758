/*
 * Extends the shared init and update routines to a variable that no element owns.
 */
#include "gauges/fuel_flow/fuel_flow_routines.h"

VariableBinding fuel_flow_var = {.variable_id = 138};

namespace fuel_flow {

void GAUGE_CALL gauge_init() {
  // The frame:: prefix is needed: without it the function would call itself.
  frame::gauge_init();
  frame::services()->init_variable(&fuel_flow_var);
}

void GAUGE_CALL gauge_update() {
  frame::gauge_update();
  frame::services()->read_variable(&fuel_flow_var);
}

}  // namespace fuel_flow
