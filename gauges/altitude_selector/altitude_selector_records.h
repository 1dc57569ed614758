#pragma once
// The altitude selector's records that its callbacks and install routine reach.
#include "frame/element_records.h"

// The readout; its callback writes through the text buffer the host lends it.
extern StringElement altitude_readout;

// Variable 109, the selected altitude, read by the alert callback. Bound in
// gauge_install, refreshed at every alert callback.
extern VariableBinding alert_selected_altitude;
