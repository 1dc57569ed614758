/*
 * Carries doubles through JSON in both directions, with strings for the values JSON lacks. Reading
 * accepts integers as well as fractions, but the three strings only in their exact lower-case
 * spelling.
 */
#include "host/json/number_json.h"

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
