#pragma once
// The key events the gauges send to the simulator, by id.
#include <cstdint>

// Moves both spoiler halves to the position sent with it (0..16384).
inline constexpr std::uint32_t kSpoilerPositionEvent = 0x100FA;
// Step the selected altitude down or up by 100 ft.
inline constexpr std::uint32_t kSelectedAltitudeDownEvent = 0x10165;
inline constexpr std::uint32_t kSelectedAltitudeUpEvent = 0x10164;
