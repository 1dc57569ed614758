/*
 * Converts doubles to JSON and back, bytes to base64 text, and cursor codes to CSS names, with no
 * shared state. JSON numbers cannot express not-a-number or the infinities, so both number
 * functions must agree on the strings for them.
 */
#include "host/serve/picture_json.h"

#include <cmath>
#include <limits>
#include <stdexcept>

Json number_json(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

double number_from_json(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<double>::infinity();
    if (text == "-inf") return -std::numeric_limits<double>::infinity();
  }
  throw std::invalid_argument("a value must be a number, \"nan\", \"inf\" or \"-inf\"");
}

std::string base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Adding to `i` avoids the unsigned wrap that `size() - 2` would give on short input.
  for (; i + 2 < bytes.size(); i += 3) {
    // The cast to an unsigned byte stops a negative char from setting high bits and indexing past
    // the digits.
    const unsigned v = unsigned(std::uint8_t(bytes[i])) << 16 | unsigned(std::uint8_t(bytes[i + 1])) << 8 |
                       unsigned(std::uint8_t(bytes[i + 2]));
    out += {digits[v >> 18], digits[v >> 12 & 63], digits[v >> 6 & 63], digits[v & 63]};
  }
  // One byte left gives two digits and two pads: "M" (77) gives 19 and 16, so "TQ==".
  if (i + 1 == bytes.size()) {
    const unsigned v = unsigned(std::uint8_t(bytes[i])) << 16;
    out += {digits[v >> 18], digits[v >> 12 & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = unsigned(std::uint8_t(bytes[i])) << 16 | unsigned(std::uint8_t(bytes[i + 1])) << 8;
    out += {digits[v >> 18], digits[v >> 12 & 63], digits[v >> 6 & 63], '='};
  }
  return out;
}

const char* css_cursor(int cursor) {
  switch (cursor) {
    case 1: return "e-resize";
    case 2: return "w-resize";
    default: return "default";
  }
}
