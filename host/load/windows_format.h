#pragma once
// The text Windows' USER32 wsprintfA makes. A 32-bit Windows module run under
// emulation imports that one function, so the host provides it: the emulated
// form reads the arguments from the module's stack and memory, this formats.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The arguments of one call, asked for in the order the format uses them.
class FormatArguments {
 public:
  // The next 32-bit stack word; every conversion takes exactly one, %c too.
  virtual std::uint32_t next_word() = 0;
  // The text at a nonzero module address up to its NUL, but at most max_length
  // characters (a %.3s array needs no NUL). May throw for memory the module
  // cannot read; the exception reaches the caller of windows_format.
  virtual std::string string_at(std::uint32_t address, std::size_t max_length) = 0;

 protected:
  ~FormatArguments() = default;
};

// wsprintfA writes into a buffer of 1024 bytes with its NUL.
inline constexpr std::size_t kWindowsFormatMaxLength = 1023;

// Formats as wsprintfA does: %d %i %u %x %X %c %s %%, the flags - 0 #, width,
// .precision and the h and l size prefixes. The text is cut at
// kWindowsFormatMaxLength characters; its size is what wsprintfA returns.
// A NULL %s prints "(null)"; an unknown conversion writes its own character.
std::string windows_format(std::string_view format, FormatArguments& arguments);
