/*
 * Scales the reading to PSI: 8192 gives 27.5, and from about 14895 upward the result stays at 50.
 */
#include "gauges/oil_pressure/oil_needle_callback.h"

#include "frame/value_clamp.h"

double GAUGE_CALL oil_needle_callback(VariableBinding* input) {
  return clamp_gauge_value((input->current_value / 16384.0) * 55.0, 0.0, 50.0);
}
