#pragma once
#include "frame/element_records.h"

// Variable 208 divided by 14, clamped to 0..900.
double GAUGE_CALL epr_needle_callback(VariableBinding* input);
