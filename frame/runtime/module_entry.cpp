// The library entry routine of a Windows module: it succeeds for every reason
// and does nothing else.
#if defined(_WIN32)
#include <cstdint>

#include "frame/calling_convention.h"

extern "C" std::int32_t GAUGE_CALL module_entry(void* /*instance*/, std::uint32_t /*reason*/, void* /*reserved*/) {
  return 1;
}
#endif
