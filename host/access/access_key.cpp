/*
 * Makes keys, tells whether a text has the form of one, and compares two of them. A key made here
 * passes the text check, as 24 bytes become 32 characters of the same alphabet.
 */
#include "host/access/access_key.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "host/json/base64.h"

namespace {

bool is_url_safe(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::string make_access_key() {
  static_assert(kAccessKeyBytes % 3 == 0, "whole groups of base64, no padding");
  std::string bytes(kAccessKeyBytes, '\0');
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked, or be interrupted by a signal, so the loop goes on
  // from `got` until all are filled.
  while (got < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("cannot make a key: no random bytes (") + std::strerror(errno) + ")");
    got += std::size_t(n);
  }
  return base64(bytes, Base64Alphabet::url_safe);
}

bool is_access_key_text(std::string_view text) {
  if (text.size() < kShortestAccessKey || text.size() > kLongestAccessKey) return false;
  for (const char c : text)
    if (!is_url_safe(c)) return false;
  return true;
}

bool same_key(std::string_view key, std::string_view presented) {
  // A difference in length is noted, not returned on: "abc" against "abcd" starts at 1 and stays
  // unequal though each compared byte matches.
  unsigned difference = key.size() == presented.size() ? 0 : 1;
  for (std::size_t i = 0; i < key.size(); ++i)
    difference |= unsigned(std::uint8_t(key[i]) ^ std::uint8_t(i < presented.size() ? presented[i] : 0));
  // An empty key matches nothing, not even an empty text.
  return difference == 0 && !key.empty();
}
