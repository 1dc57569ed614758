/*
 * Feeds the needle in whole steps: a reading of 1239.7 becomes 1239, then 123.
 */
#include "gauges/fuel_flow/fuel_flow_needle_callback.h"

#include "gauges/fuel_flow/fuel_flow_routines.h"
#include "gauges/fuel_flow/truncate_to_int32.h"

double GAUGE_CALL fuel_flow_needle_callback(double /*ignored*/) {
  return double(truncate_to_int32(fuel_flow_var.current_value) / 10);
}
