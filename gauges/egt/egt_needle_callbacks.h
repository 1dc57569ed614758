#pragma once
// Both needles show the same delayed sample of the engine's temperature
// variable; they ignore their own input variables.
#include "frame/element_records.h"

// The engine's temperature variable; bound in gauge_init, refreshed by both callbacks.
extern VariableBinding egt_temperature_var;

// Degrees of the delayed sample; each call advances the delay by one reading.
double GAUGE_CALL egt_main_needle_callback(VariableBinding* input);

// The last two digits of the degrees of the sample the main needle takes next;
// leaves the delay as it is.
double GAUGE_CALL egt_units_needle_callback(VariableBinding* input);
