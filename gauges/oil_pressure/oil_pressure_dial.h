#pragma once
// The oil pressure dial's points, in the gauge's pixels: the needle's placement
// and the points it aims at for 0, 20 and 50 PSI, where the dial's marks end.
#include "frame/element_records.h"

namespace oil_pressure_dial {

inline constexpr PixelPoint kNeedlePlacement{125, 124};
inline constexpr PixelPoint kAt0{44, 191};
inline constexpr PixelPoint kAt20{79, 31};
inline constexpr PixelPoint kAt50{206, 191};

}  // namespace oil_pressure_dial
