#pragma once
// The detent the face's two halves step the spoilers between. The module keeps
// its own index and never reads the spoilers' position back.
#include <cstdint>

#include "frame/mouse_regions.h"

inline constexpr std::int32_t kSpoilerDetentCount = 5;

extern std::int32_t spoiler_detent;  // 0 (IN) at load; always 0..4
extern const std::int32_t spoiler_detent_values[kSpoilerDetentCount];

// Region handlers of the left and right halves: one detent toward IN or FULL,
// then the detent's position value is sent, even when the index stood at an end.
std::uint32_t GAUGE_CALL spoiler_step_down(std::uint32_t argument_a, std::uint32_t argument_b);
std::uint32_t GAUGE_CALL spoiler_step_up(std::uint32_t argument_a, std::uint32_t argument_b);
