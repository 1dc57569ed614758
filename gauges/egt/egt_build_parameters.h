#pragma once
// What makes one engine's gauge out of the common source: its gauge name, its
// temperature variable and the length of its delay, given when it is built.
#include <cstdint>

#if !defined(EGT_GAUGE_NAME) || !defined(EGT_TEMPERATURE_VARIABLE) || !defined(EGT_DELAY_LENGTH)
#error "build the exhaust gas temperature gauge with EGT_GAUGE_NAME, EGT_TEMPERATURE_VARIABLE and EGT_DELAY_LENGTH"
#endif

inline constexpr const char kEgtGaugeName[] = EGT_GAUGE_NAME;
inline constexpr std::uint32_t kEgtTemperatureVariable = EGT_TEMPERATURE_VARIABLE;
inline constexpr std::int32_t kEgtDelayLength = EGT_DELAY_LENGTH;

static_assert(kEgtDelayLength > 0, "the delay holds at least one reading");
