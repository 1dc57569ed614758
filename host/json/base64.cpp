/*
 * Encodes bytes three at a time into four digits, then the one or two left over into two or three,
 * filled up with = in the standard alphabet alone.
 */
#include "host/json/base64.h"

#include <cstdint>

std::string base64(std::string_view bytes, Base64Alphabet alphabet) {
  const char* const digits = alphabet == Base64Alphabet::url_safe
                                 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                 : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const bool padded = alphabet == Base64Alphabet::standard;
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Cast through std::uint8_t because char may be signed, and a negative byte would spill ones
    // into its neighbours' bits.
    const unsigned v = unsigned(std::uint8_t(bytes[i])) << 16 | unsigned(std::uint8_t(bytes[i + 1])) << 8 |
                       unsigned(std::uint8_t(bytes[i + 2]));
    out += {digits[v >> 18], digits[v >> 12 & 63], digits[v >> 6 & 63], digits[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    const unsigned v = unsigned(std::uint8_t(bytes[i])) << 16;
    out += {digits[v >> 18], digits[v >> 12 & 63]};
    if (padded) out += "==";
  } else if (i + 2 == bytes.size()) {
    const unsigned v = unsigned(std::uint8_t(bytes[i])) << 16 | unsigned(std::uint8_t(bytes[i + 1])) << 8;
    out += {digits[v >> 18], digits[v >> 12 & 63], digits[v >> 6 & 63]};
    if (padded) out += '=';
  }
  return out;
}
