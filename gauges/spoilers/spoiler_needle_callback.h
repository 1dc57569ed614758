#pragma once
#include "frame/element_records.h"

// Variable 327, the second spoiler half; bound in gauge_install, refreshed by the callback.
extern VariableBinding spoiler_second_var;

// The mean of variables 325 (the needle's input) and 327, held to 0..16382.
double GAUGE_CALL spoiler_needle_callback(VariableBinding* input);
