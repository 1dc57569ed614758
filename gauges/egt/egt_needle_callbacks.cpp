/*
 * Feeds both needles from one delayed temperature: each callback refreshes the shared record,
 * takes a sample from the ring and scales it. Only the main needle's callback advances the ring,
 * so its calls alone set the length of the delay.
 */
#include "gauges/egt/egt_needle_callbacks.h"

#include <cstdint>

#include "frame/runtime/gauge_routines.h"
#include "gauges/egt/egt_build_parameters.h"
#include "gauges/egt/egt_delay_ring.h"
#include "gauges/egt/egt_scaled_temperature.h"

VariableBinding egt_temperature_var = {.variable_id = kEgtTemperatureVariable};

namespace {

double current_reading() {
  frame::services()->read_variable(&egt_temperature_var);
  return egt_temperature_var.current_value;
}

}  // namespace

double GAUGE_CALL egt_main_needle_callback(VariableBinding*) {
  return egt_scaled_temperature(egt_delay_advance(current_reading()));
}

double GAUGE_CALL egt_units_needle_callback(VariableBinding*) {
  // The scaled value is never negative nor above 1200, so truncation fits an int.
  const double degrees = egt_scaled_temperature(egt_delayed_sample(current_reading()));
  // 987.6 becomes 987 and then 87; 1200 gives 0.
  return double(std::int32_t(degrees) % 100);
}
