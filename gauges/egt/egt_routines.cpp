/*
 * Wraps the common init to bind the temperature record that both needle callbacks read.
 */
#include "gauges/egt/egt_routines.h"

#include "frame/runtime/gauge_routines.h"
#include "gauges/egt/egt_needle_callbacks.h"

namespace egt {

void GAUGE_CALL gauge_init() {
  frame::services()->init_variable(&egt_temperature_var);
  frame::gauge_init();
}

}  // namespace egt
