#pragma once
// A key that grants a role: random text from the system's random source, safe
// in a URL's query and a cookie as it is, and compared in constant time.
#include <cstddef>
#include <string>
#include <string_view>

// 192 bits, as 32 characters of URL-safe base64 (A-Z a-z 0-9 - _, no padding).
inline constexpr std::size_t kAccessKeyBytes = 24;
// What a key read from a keys file may be: at least 128 bits' worth of those
// characters, and no longer than a request should carry.
inline constexpr std::size_t kShortestAccessKey = 22;
inline constexpr std::size_t kLongestAccessKey = 128;

// A new key from getrandom(2). Throws std::runtime_error when the system gives no random bytes.
std::string make_access_key();

// Whether the text can be a key: its length and characters (above).
bool is_access_key_text(std::string_view text);

// Whether the presented text is the key, in a time that depends on the key's
// length alone, not on where the two first differ.
bool same_key(std::string_view key, std::string_view presented);
