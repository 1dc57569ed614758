/*
 * Writes no leading zeros, so 0 gives "0x0" and 255 "0xFF".
 */
#include "host/json/hex_word.h"

#include <cstdio>

std::string hex_word(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}
