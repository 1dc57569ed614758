#pragma once
#include "frame/calling_convention.h"

namespace egt {

// Binds the temperature variable first, then initializes the element tree.
void GAUGE_CALL gauge_init();

}  // namespace egt
