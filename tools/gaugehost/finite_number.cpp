/*
 * Refuses option text that is not a finite number within inclusive bounds. The validator and
 * finite_number_refusal both go through refusal, where an empty result means acceptance, so a
 * number inside a longer option text is judged and worded alike.
 */
#include "tools/gaugehost/finite_number.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string refusal(const std::string& text, double min, double max) {
  double value = 0;
  if (!CLI::detail::lexical_cast(text, value)) return text + " is not a number";
  if (!std::isfinite(value)) return text + " is not a finite number";
  if (value < min || value > max) return text + " is not from " + number_text(min) + " to " + number_text(max);
  return {};
}

}  // namespace

FiniteNumber::FiniteNumber()
    : FiniteNumber(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()) {
  // Replaces the range text set by the delegated constructor, which would show the two extreme
  // doubles in the help.
  description("finite");
}

FiniteNumber::FiniteNumber(double min, double max)
    : CLI::Validator("from " + number_text(min) + " to " + number_text(max)) {
  func_ = [min, max](std::string& text) { return refusal(text, min, max); };
}

std::string finite_number_refusal(const std::string& text) {
  return refusal(text, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}
