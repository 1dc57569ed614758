/*
 * Adds the binding of a variable no element owns to the shared install step, which still receives
 * the caller's value unchanged.
 */
#include "gauges/spoilers/spoiler_routines.h"

#include "frame/runtime/gauge_routines.h"
#include "gauges/spoilers/spoiler_needle_callback.h"

namespace spoilers {

void GAUGE_CALL gauge_install(std::uint32_t install_value) {
  frame::services()->init_variable(&spoiler_second_var);
  frame::gauge_install(install_value);
}

}  // namespace spoilers
