#pragma once
// The key event the spoiler indicator's face sends, and the host's simulation
// answers: both spoiler halves move to the position sent with it (0..16384).
#include <cstdint>

inline constexpr std::uint32_t kSpoilerPositionEvent = 0x100FA;
