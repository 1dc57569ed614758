#pragma once
// The one check of every number a gaugehost option takes: a finite number (NaN
// and infinities refused, which CLI::Range lets through as every comparison
// with NaN is false), within bounds when given. A refusal is a bad argument
// (status 2) naming the option and the value.
#include <CLI/CLI.hpp>

#include <string>

class FiniteNumber : public CLI::Validator {
 public:
  FiniteNumber();                        // any finite number
  FiniteNumber(double min, double max);  // a finite number from min to max
};

// The refusal of the text as FiniteNumber() words it, empty for a finite number:
// for numbers inside an option's text (--set NAME=VALUE).
std::string finite_number_refusal(const std::string& text);
