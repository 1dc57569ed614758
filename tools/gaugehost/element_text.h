#pragma once
// The text forms gaugehost prints of what the host computed: each element's state
// and the trace of calls.
#include <string>

#include "host/run/host.h"

// The value with the given digits after the point.
std::string fixed(double value, int digits = 2);
// One line for an element that shows a value; empty for a static image.
std::string describe_state(const Host& host, int index);
void print_trace(const Trace& trace);
