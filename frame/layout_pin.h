#pragma once
// Compile-time pins of record layouts. Each pin names the value on 32-bit
// targets, where the simulator reads the records, and on 64-bit ones.
#include <cstddef>

#define FRAME_PIN_VALUE(v32, v64) (sizeof(void*) == 4 ? std::size_t(v32) : std::size_t(v64))

#define FRAME_PIN_SIZE(Record, v32, v64) \
  static_assert(sizeof(Record) == FRAME_PIN_VALUE(v32, v64), "size of " #Record)

#define FRAME_PIN_OFFSET(Record, field, v32, v64) \
  static_assert(offsetof(Record, field) == FRAME_PIN_VALUE(v32, v64), "offset of " #Record "::" #field)
