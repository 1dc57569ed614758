#pragma once

// Degrees on the dial for a reading of the temperature variable: 21000 is 900
// degrees; the result is held to 0..1200, and a reading that is not a number gives 0.
double egt_scaled_temperature(double reading);
