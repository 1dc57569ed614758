#include "gauges/altitude_selector/altitude_alert_callback.h"

#include "frame/runtime/gauge_routines.h"
#include "gauges/altitude_selector/altitude_selector_records.h"

double GAUGE_CALL altitude_alert_callback(VariableBinding* actual_altitude) {
  frame::services()->read_variable(&alert_selected_altitude);
  const double difference = alert_selected_altitude.current_value - actual_altitude->current_value;
  // Strict on all four limits; a difference that is not a number fails every test.
  if (difference > 250.0 && difference < 1000.0) return 1.0;
  if (difference < -250.0 && difference > -1000.0) return 1.0;
  return 0.0;
}
