#pragma once
// Bounds on the lists a module's records hold: far above what any gauge holds,
// low enough that a hostile count or an unended list cannot make the host spin.
#include <cstddef>

inline constexpr std::size_t kMaxElements = 256;
inline constexpr std::size_t kMaxChildren = 64;
inline constexpr std::size_t kMaxFailures = 64;
inline constexpr std::size_t kMaxScaleLength = 1024;
inline constexpr std::size_t kMaxRegions = 256;
inline constexpr std::size_t kMaxPictures = 64;
inline constexpr std::size_t kMaxGauges = 16;
inline constexpr std::size_t kMaxImports = 16;
inline constexpr std::size_t kMaxNameLength = 256;
inline constexpr std::size_t kMaxTextLength = 256;
