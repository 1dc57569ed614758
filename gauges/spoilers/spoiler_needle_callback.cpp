#include "gauges/spoilers/spoiler_needle_callback.h"

#include "frame/runtime/gauge_routines.h"
#include "frame/value_clamp.h"

VariableBinding spoiler_second_var = {.variable_id = 327};

double GAUGE_CALL spoiler_needle_callback(VariableBinding* input) {
  const double first = input->current_value;  // taken before the refresh below
  frame::services()->read_variable(&spoiler_second_var);
  const double second = spoiler_second_var.current_value;
  // 16382, one short of the FULL mark, so the needle never quite reaches it.
  return clamp_gauge_value((first + second) / 2.0, 0.0, 16382.0);
}
