#pragma once
// The module's records as JSON: every field, the element tree, scale tables,
// failure lists and mouse regions.
#include <nlohmann/json.hpp>

// Fields keep the order of the records.
using Json = nlohmann::ordered_json;

#include "host/host.h"

Json element_json(const ElementBase& element, const ElementTree& tree, int index);
Json regions_json(const MouseRegion* regions, std::size_t count);
Json module_json(const LoadedModule& module);
Json trace_json(const Trace& trace);
Json element_state_json(const ElementState& state, int index);
std::string hex_word(std::uint32_t value);
