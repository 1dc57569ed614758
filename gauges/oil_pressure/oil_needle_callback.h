#pragma once
#include "frame/element_records.h"

// Variable 183 scaled by 55/16384 (divided first), clamped to 0..50.
double GAUGE_CALL oil_needle_callback(VariableBinding* input);
