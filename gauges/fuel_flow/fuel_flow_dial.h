#pragma once
// The fuel flow dial's points: the centre its marks are drawn around and the
// points the needle aims at. 0 lies straight below the centre, then clockwise
// about 27 degrees per 100 to 1200; 0 and 2000 (just past 1200) are not marked.
#include "frame/element_records.h"

namespace fuel_flow_dial {

inline constexpr PixelPoint kDialCentre{151, 151};
inline constexpr PixelPoint kAt0{152, 270};
inline constexpr PixelPoint kAt100{98, 259};
inline constexpr PixelPoint kAt200{59, 223};
inline constexpr PixelPoint kAt300{34, 173};
inline constexpr PixelPoint kAt400{35, 116};
inline constexpr PixelPoint kAt500{67, 72};
inline constexpr PixelPoint kAt600{111, 39};
inline constexpr PixelPoint kAt700{165, 33};
inline constexpr PixelPoint kAt800{219, 53};
inline constexpr PixelPoint kAt900{255, 94};
inline constexpr PixelPoint kAt1000{270, 151};
inline constexpr PixelPoint kAt1100{256, 203};
inline constexpr PixelPoint kAt1200{224, 247};
inline constexpr PixelPoint kAt2000{220, 255};

// The outer ends of the numbered marks 10 to 120.
inline constexpr PixelPoint kNumberedMarkTips[] = {kAt100, kAt200, kAt300, kAt400,  kAt500,  kAt600,
                                                   kAt700, kAt800, kAt900, kAt1000, kAt1100, kAt1200};

}  // namespace fuel_flow_dial
