#pragma once
#include <cstdint>

#include "frame/calling_convention.h"

namespace spoilers {

// Binds the second spoiler variable first, then installs as every gauge does.
void GAUGE_CALL gauge_install(std::uint32_t install_value);

}  // namespace spoilers
