#pragma once
#include "frame/element_records.h"

// Pitch, variable 78, held to -43..43 before the host scales it; a value that
// is not a number gives -43.
double GAUGE_CALL adi_pitch_callback(VariableBinding* input);
