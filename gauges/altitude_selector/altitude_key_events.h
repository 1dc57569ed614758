#pragma once
// The key events the altitude selector's setting areas send, and the host's
// simulation answers: the selected altitude steps down or up by 100 ft.
#include <cstdint>

inline constexpr std::uint32_t kSelectedAltitudeDownEvent = 0x10165;
inline constexpr std::uint32_t kSelectedAltitudeUpEvent = 0x10164;
