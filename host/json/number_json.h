#pragma once
// A simulation value as JSON, which has no not-a-number or infinities.
#include "host/json/json.h"

// A finite number as a number; not-a-number and the infinities as "nan", "inf", "-inf".
Json number_json(double value);
// The inverse; throws std::invalid_argument for anything else.
double number_from_json(const Json& value);
