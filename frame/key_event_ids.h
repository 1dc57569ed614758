#pragma once
// The key events the gauges send and the host's simulation answers.
#include <cstdint>

// The spoiler indicator's face: both spoiler halves move to the position sent
// with it (0..16384).
inline constexpr std::uint32_t kSpoilerPositionEvent = 0x100FA;
// The altitude selector's setting areas: the selected altitude steps down or
// up by 100 ft.
inline constexpr std::uint32_t kSelectedAltitudeDownEvent = 0x10165;
inline constexpr std::uint32_t kSelectedAltitudeUpEvent = 0x10164;
