#pragma once
// Values and pictures as the workbench's JSON carries them.
#include <string>

#include "host/serve/record_json.h"

// A finite number as a number; not-a-number and the infinities as "nan", "inf", "-inf".
Json number_json(double value);
// The inverse; throws std::invalid_argument for anything else.
double number_from_json(const Json& value);
std::string base64(const std::string& bytes);
// The CSS cursor for a region's cursor code: 1 steps up, 2 steps down.
const char* css_cursor(int cursor);
