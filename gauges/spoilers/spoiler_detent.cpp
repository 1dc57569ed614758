/*
 * Each handler moves the shared index one step, holds it within the table, then sends the table
 * value found there as the event's parameter.
 */
#include "gauges/spoilers/spoiler_detent.h"

#include "frame/runtime/gauge_routines.h"
#include "frame/key_event_ids.h"

std::int32_t spoiler_detent = 0;

// The top value is 16384, one above the dial's FULL mark.
const std::int32_t spoiler_detent_values[kSpoilerDetentCount] = {0, 4096, 8192, 12288, 16384};

namespace {

// Indexes the table unchecked, so callers must clamp spoiler_detent first.
void send_detent_position() {
  frame::services()->send_event(kSpoilerPositionEvent, std::uint32_t(spoiler_detent_values[spoiler_detent]));
}

}  // namespace

std::uint32_t GAUGE_CALL spoiler_step_down(std::uint32_t, std::uint32_t) {
  spoiler_detent -= 1;
  if (spoiler_detent < 0) spoiler_detent = 0;
  send_detent_position();
  return 0;
}

std::uint32_t GAUGE_CALL spoiler_step_up(std::uint32_t, std::uint32_t) {
  spoiler_detent += 1;
  // At 4, a step gives 5, is held to 4 and sends 16384 again.
  if (spoiler_detent > kSpoilerDetentCount - 1) spoiler_detent = kSpoilerDetentCount - 1;
  send_detent_position();
  return 0;
}
