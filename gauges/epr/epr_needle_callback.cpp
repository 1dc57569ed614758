/*
 * Scales the bound variable for the needle: a reading of 5600 divided by 14 gives 400.
 */
#include "gauges/epr/epr_needle_callback.h"

#include "frame/value_clamp.h"

double GAUGE_CALL epr_needle_callback(VariableBinding* input) {
  return clamp_gauge_value(input->current_value / 14.0, 0.0, 900.0);
}
