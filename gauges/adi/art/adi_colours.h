#pragma once
// The named colours of the indicator's bitmaps.
#include "tools/gauge_art/rgb_image.h"

inline constexpr Rgb kAdiSeeThrough{1, 1, 1};  // window pixels where the texture shows
inline constexpr Rgb kAdiNavy{7, 7, 17};
inline constexpr Rgb kAdiSky{89, 197, 249};
inline constexpr Rgb kAdiHorizonWhite{231, 231, 231};
inline constexpr Rgb kAdiGround{8, 8, 8};
inline constexpr Rgb kAdiSymbolOrange{222, 99, 0};
inline constexpr Rgb kAdiSymbolEdge{158, 66, 0};
inline constexpr Rgb kAdiRingTopDark{57, 90, 107};
inline constexpr Rgb kAdiRingTopLight{140, 198, 231};
inline constexpr Rgb kAdiPointerWhite{255, 255, 255};
