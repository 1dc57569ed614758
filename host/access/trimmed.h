#pragma once
// A header's value, or a part of it, without the spaces and tabs HTTP allows around it.
#include <string_view>

inline constexpr std::string_view kHeaderSpaces = " \t";

inline std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kHeaderSpaces);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kHeaderSpaces) - first + 1);
}
