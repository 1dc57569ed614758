#pragma once
// The spoiler dial's points, in the gauge's pixels: the needle's placement and
// the points it aims at for IN, 25, 50, 75 and FULL, at the labels' outer edges.
#include "frame/element_records.h"

namespace spoiler_dial {

inline constexpr PixelPoint kNeedlePlacement{44, 42};
inline constexpr PixelPoint kIn{26, 15};
inline constexpr PixelPoint kAt25{58, 12};
inline constexpr PixelPoint kAt50{76, 36};
inline constexpr PixelPoint kAt75{65, 65};
inline constexpr PixelPoint kFull{22, 68};

}  // namespace spoiler_dial
