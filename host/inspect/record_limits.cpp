/*
 * Clamps each coordinate and size separately to kMaxCoordinate either side of zero: 2000000
 * becomes 1048576, while values within range come back unchanged.
 */
#include "host/inspect/record_limits.h"

#include <algorithm>

#include "frame/element_records.h"
#include "frame/mouse_regions.h"

namespace {

std::int32_t bounded(std::int32_t value) { return std::clamp(value, -kMaxCoordinate, kMaxCoordinate); }

}  // namespace

PixelPoint bounded(PixelPoint point) { return {bounded(point.x), bounded(point.y)}; }

PixelBox bounded(PixelBox box) { return {bounded(box.x), bounded(box.y), bounded(box.width), bounded(box.height)}; }
