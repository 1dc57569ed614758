#pragma once
#include "frame/element_records.h"

// The needle's value transform callback: ignores its argument and returns
// fuel_flow_var's last refreshed value, truncated to an integer and divided by
// 10 in integer arithmetic. No clamp.
double GAUGE_CALL fuel_flow_needle_callback(double ignored);
