#pragma once
#include "frame/element_records.h"

// Writes the value as five zero-padded digits ("%05d") into the readout's text
// buffer and returns the value unchanged.
double GAUGE_CALL altitude_text_callback(double value);
