#pragma once
// The element kinds a host knows, by the first word of the element base.
#include <cstdint>

#include "frame/record_layouts.h"

const char* element_kind_name(std::uint32_t kind);
// The layout of an element record of that kind; null for an unknown kind.
const RecordLayout* element_record_layout(std::uint32_t kind);
