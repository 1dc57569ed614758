/*
 * Supplies the sphere's vertical input: 50 gives 43, -60 gives -43.
 */
#include "gauges/adi/adi_pitch_callback.h"

#include "frame/value_clamp.h"

double GAUGE_CALL adi_pitch_callback(VariableBinding* input) {
  return clamp_gauge_value(input->current_value, -43.0, 43.0);
}
