#pragma once
// What the host shows of a running gauge as JSON: the trace and each element's
// state. (A module's records as JSON: static_record_json.h.)
#include <nlohmann/json.hpp>

// Fields keep the order of the records.
using Json = nlohmann::ordered_json;

#include "host/run/host.h"

Json trace_json(const Trace& trace);
Json element_state_json(const ElementState& state, int index);
std::string hex_word(std::uint32_t value);
