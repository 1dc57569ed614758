#pragma once
// Truncates a double toward zero to a 32-bit signed integer. A plain conversion
// of a value outside the 32-bit range, or of a value that is not a number, is
// undefined; here such values saturate to the nearest end of the range, and a
// value that is not a number gives 0.
#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t truncate_to_int32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);  // within range once truncated
}
