/*
 * Delays readings through a ring in which one index marks both the oldest reading and the slot to
 * fill next.
 */
#include "gauges/egt/egt_delay_ring.h"

double egt_delay_ring[kEgtDelayLength] = {};
std::int32_t egt_delay_index = 0;
std::int32_t egt_delay_full = 0;

double egt_delayed_sample(double reading) { return egt_delay_full ? egt_delay_ring[egt_delay_index] : reading; }

double egt_delay_advance(double reading) {
  // Fetched before the store overwrites that slot. With a length of 3, calls 1 to 3 return their
  // own reading and call 4 returns the first.
  const double sample = egt_delayed_sample(reading);
  egt_delay_ring[egt_delay_index] = reading;
  egt_delay_index += 1;
  if (egt_delay_index >= kEgtDelayLength) {
    egt_delay_index = 0;
    egt_delay_full = 1;
  }
  return sample;
}
