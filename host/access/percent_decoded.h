#pragma once
// A URL's percent escapes ("%2F"), as a request's target holds them.
#include <optional>
#include <string>
#include <string_view>

// Whether the text begins with an escape: '%' and two hex digits, of either case.
bool starts_with_percent_escape(std::string_view text);

// The text with its escapes decoded, and '+' a space when `plus_is_space` (a
// query's names and values). Nullopt for an escape that is broken ("%", "%2",
// "%zz") and for a NUL, escaped or not.
std::optional<std::string> percent_decoded(std::string_view text, bool plus_is_space);
