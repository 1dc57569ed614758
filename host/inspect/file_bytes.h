#pragma once
// Little-endian reads from a file's bytes that never step outside them: every
// read says whether it fitted, so a truncated or hostile file cannot crash the reader.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

inline bool bytes_fit(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::uint64_t size) {
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

// The value at offset, or false when it does not lie wholly inside the bytes.
template <typename T>
bool read_le(std::span<const std::uint8_t> bytes, std::uint64_t offset, T& out) {
  if (!bytes_fit(bytes, offset, sizeof(T))) return false;
  std::memcpy(&out, bytes.data() + offset, sizeof(T));  // the host is little-endian, like every module format read here
  return true;
}

// A NUL-terminated string at offset whose NUL lies inside the bytes and within max_length.
inline bool read_c_string(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::size_t max_length,
                          std::string& out) {
  if (offset >= bytes.size()) return false;
  const std::size_t room = std::min<std::uint64_t>(bytes.size() - offset, max_length + 1);
  const char* begin = reinterpret_cast<const char*>(bytes.data() + offset);
  const std::size_t length = strnlen(begin, room);
  if (length == room) return false;
  out.assign(begin, length);
  return true;
}
