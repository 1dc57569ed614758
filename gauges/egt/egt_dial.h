#pragma once
// The EGT dial's points, in the gauge's pixels: each needle's placement and the
// points it aims at, where the dial's marks end.
#include "frame/element_records.h"

namespace egt_dial {

inline constexpr PixelPoint kMainNeedlePlacement{142, 141};
inline constexpr PixelPoint kMainAt0{237, 221};
inline constexpr PixelPoint kMainAt600{16, 146};
inline constexpr PixelPoint kMainAt1000{142, 21};  // the main needle's auxiliary point
inline constexpr PixelPoint kMainAt1200{231, 56};

// The units needle turns once per 100 degrees; 100 stands a pixel left of 0 so
// the scale runs the whole turn clockwise.
inline constexpr PixelPoint kUnitsNeedlePlacement{218, 141};
inline constexpr PixelPoint kUnitsAt0{218, 98};
inline constexpr PixelPoint kUnitsAt50{218, 184};
inline constexpr PixelPoint kUnitsAt100{217, 98};

}  // namespace egt_dial
