#pragma once
// What the host shows of a running gauge as JSON: the trace and each element's
// state. (A module's records as JSON: module_json.h.)
#include "host/json/json.h"
#include "host/run/host.h"

Json trace_json(const Trace& trace);
Json element_state_json(const ElementState& state, int index);
