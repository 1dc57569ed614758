#pragma once
#include "frame/element_records.h"

// The alert icon's picture: 1.0 while the aircraft's altitude (the icon's input,
// variable 74) lies more than 250 and less than 1000 from the selected
// altitude, above or below; 0.0 otherwise.
double GAUGE_CALL altitude_alert_callback(VariableBinding* actual_altitude);
