#pragma once
// Where things lie in the memory of a 32-bit module run under emulation, besides
// the module's own sections. Calls into the unmapped thunk page are the module's
// calls to the host (services and imports); a return to the sentinel ends a call
// the host made into the module.
#include <cstdint>

namespace emulated {

inline constexpr std::uint32_t kPage = 0x1000;
inline constexpr std::uint32_t kStackBase = 0x00100000;  // the page below stays unmapped: a guard
inline constexpr std::uint32_t kStackSize = 0x00100000;
inline constexpr std::uint32_t kThunkBase = 0x00300000;  // never mapped
inline constexpr std::uint32_t kThunkSpacing = 16;
inline constexpr std::uint32_t kThunkCount = 64;
inline constexpr std::uint32_t kServicesTable = 0x00310000;  // one read-only page of thunk addresses
inline constexpr std::uint32_t kDescriptorPage = 0x00320000;  // the processor's descriptor table, hidden from the module
inline constexpr std::uint32_t kLentBase = 0x00400000;       // buffers the host lends, a gap page after each
inline constexpr std::uint32_t kLentEnd = 0x01000000;
inline constexpr std::uint32_t kReturnSentinel = 0xFFFF0000;  // never mapped
inline constexpr std::uint32_t kRelocatedBase = 0x10000000;   // where an image goes that cannot lie at its own base

// The thunk slots: first the services table's entries (kServiceSlotCount of
// them, panel_service_list.h), then the imports.
inline constexpr std::uint32_t kWsprintfSlot = 48;

inline constexpr std::uint32_t thunk_address(std::uint32_t slot) { return kThunkBase + slot * kThunkSpacing; }

// Nothing of the module may lie where the host keeps its own pages.
inline constexpr bool collides_with_host(std::uint64_t begin, std::uint64_t end) {
  return begin < kLentEnd + kPage || end > kReturnSentinel;
}

}  // namespace emulated
