#include "gauges/altitude_selector/altitude_text_callback.h"

#include <cstdint>

#include "gauges/altitude_selector/altitude_selector_records.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdio>
#endif

namespace {

// The values whose "%05d" text fits the five characters of the readout.
constexpr std::int32_t kLowestShown = -9999;
constexpr std::int32_t kHighestShown = 99999;

// The whole feet to show: the value cut toward zero. A value whose text would
// not fit the readout is held to the nearest one that does (123456 shows
// 99999, -10000 shows -9999), so nothing is ever written past the host's
// buffer. Holding before the conversion also keeps doubles outside the 32-bit
// range from being converted, which would be undefined. Not a number shows 0.
std::int32_t shown_feet(double value) {
  if (value != value) return 0;
  if (value >= kHighestShown) return kHighestShown;
  if (value <= kLowestShown) return kLowestShown;
  return static_cast<std::int32_t>(value);
}

}  // namespace

double GAUGE_CALL altitude_text_callback(double value) {
  // The host may move the buffer between calls, so its pointer is read each time.
  char* text = altitude_readout.text_buffer;
#if defined(_WIN32)
  wsprintfA(text, "%05d", shown_feet(value));
#else
  std::snprintf(text, altitude_readout.character_count + 1, "%05d", shown_feet(value));
#endif
  return value;
}
