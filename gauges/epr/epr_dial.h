#pragma once
// The EPR dial's points, in the gauge's pixels: the needle's placement and the
// points it aims at for 0, 400 and 800, where the dial's marks end.
#include "frame/element_records.h"

namespace epr_dial {

inline constexpr PixelPoint kNeedlePlacement{151, 151};
inline constexpr PixelPoint kAt0{155, 31};
inline constexpr PixelPoint kAt400{226, 247};
inline constexpr PixelPoint kAt800{40, 113};

}  // namespace epr_dial
