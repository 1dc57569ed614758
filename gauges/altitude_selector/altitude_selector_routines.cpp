/*
 * Adds one step to the common install: it binds the variable record that altitude_alert_callback
 * reads and that no element holds as its input.
 */
#include "gauges/altitude_selector/altitude_selector_routines.h"

#include "frame/runtime/gauge_routines.h"
#include "gauges/altitude_selector/altitude_selector_records.h"

namespace altitude_selector {

void GAUGE_CALL gauge_install(std::uint32_t install_value) {
  frame::install_elements(install_value);
  frame::services()->init_variable(&alert_selected_altitude);
  frame::install_and_register_mouse();
}

}  // namespace altitude_selector
