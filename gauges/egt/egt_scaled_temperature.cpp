/*
 * Scales readings linearly to dial degrees: 14000 becomes 600, 28000 and above 1200.
 */
#include "gauges/egt/egt_scaled_temperature.h"

#include "frame/value_clamp.h"

double egt_scaled_temperature(double reading) {
  const double degrees = reading / 21000.0 * 900.0;  // division first
  return clamp_gauge_value(degrees, 0.0, 1200.0);
}
