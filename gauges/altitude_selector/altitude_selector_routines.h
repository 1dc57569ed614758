#pragma once
#include <cstdint>

#include "frame/calling_convention.h"

namespace altitude_selector {

// The common install with the alert's selected-altitude record bound between
// installing the elements and installing the mouse regions.
void GAUGE_CALL gauge_install(std::uint32_t install_value);

}  // namespace altitude_selector
