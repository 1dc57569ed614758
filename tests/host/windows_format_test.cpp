// The text the host gives a 32-bit Windows module for its wsprintfA calls.
#include "host/load/windows_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// These made-up addresses stand for strings in the module. A case passes one as the argument word
// of a %s, windows_format hands it back to string_at, and memory_ there maps it to the text. They
// are lookup keys only, never dereferenced.
constexpr std::uint32_t kHello = 0x1000;
constexpr std::uint32_t kEmpty = 0x2000;
constexpr std::uint32_t kLong = 0x3000;

// The digit at position i is i % 10, so a cut or shifted text differs visibly from the expected
// one: the first 1021 characters end in 0, the first 1023 in 2.
std::string digits_repeated(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += char('0' + i % 10);
  return text;
}

// A call's stack words, and the module's strings at their addresses.
class StackArguments final : public FormatArguments {
 public:
  explicit StackArguments(std::vector<std::uint32_t> words) : words_(std::move(words)) {}

  std::uint32_t next_word() override {
    // Reading past the last word fails the test but still returns a value, so the formatting under
    // test runs on to its end instead of indexing outside words_.
    if (used_ == words_.size()) {
      ADD_FAILURE() << "a conversion asked for more arguments than the call has";
      return 0;
    }
    return words_[used_++];
  }

  std::string string_at(std::uint32_t address, std::size_t max_length) override {
    // What is recorded is the largest limit asked for, not the length returned, so asking for too
    // much shows even when the string is short.
    longest_read_ = std::max(longest_read_, max_length);
    // at() throws for an address not in the map, 0 included. The null string cases therefore pass
    // only if windows_format writes its "(null)" without asking for a string at 0.
    const std::string& text = memory_.at(address);
    return text.substr(0, max_length);
  }

  std::size_t words_left() const { return words_.size() - used_; }
  std::size_t longest_read() const { return longest_read_; }

 private:
  std::vector<std::uint32_t> words_;
  std::size_t used_ = 0;
  std::size_t longest_read_ = 0;
  const std::map<std::uint32_t, std::string> memory_{
      {kHello, "hello"}, {kEmpty, ""}, {kLong, digits_repeated(2000)}};
};

// The conversion wraps modulo 2^32, giving the two's complement word a signed argument has on the
// stack: -42 becomes 0xFFFFFFD6.
std::uint32_t word_of(std::int32_t value) { return std::uint32_t(value); }

struct Case {
  std::string format;
  std::vector<std::uint32_t> words;
  std::string expected;
};

// Names each case by its format, shortened, and its words: "%d" 0x2a.
void PrintTo(const Case& c, std::ostream* os) {
  // The output limit cases have formats of over a thousand characters, so a long one is shown by
  // its first and last eight characters and its length.
  if (c.format.size() <= 24) *os << '"' << c.format << '"';
  else *os << '"' << c.format.substr(0, 8) << "..." << c.format.substr(c.format.size() - 8) << "\" (" << c.format.size() << " chars)";
  // std::hex stays set on the stream, so it is put back to decimal after each word.
  for (const std::uint32_t word : c.words) *os << " 0x" << std::hex << word << std::dec;
}

class WindowsFormatCase : public testing::TestWithParam<Case> {};

TEST_P(WindowsFormatCase, WritesTheTextAndTakesOneWordPerConversion) {
  const Case& c = GetParam();
  StackArguments arguments(c.words);
  EXPECT_EQ(windows_format(c.format, arguments), c.expected);
  // A conversion that takes too few words leaves some here; one that takes too many has already
  // failed in next_word.
  EXPECT_EQ(arguments.words_left(), 0u);
}

// The same text that memory_ holds at kLong, from which the output limit cases cut what they
// expect.
const std::string kLongText = digits_repeated(2000);

// INT_MIN is here because its magnitude, 2147483648, does not fit a signed 32-bit integer, so
// plainly negating the value would overflow.
INSTANTIATE_TEST_SUITE_P(
    Conversions, WindowsFormatCase,
    testing::Values(
        Case{"%d", {42}, "42"}, Case{"%d", {word_of(-42)}, "-42"}, Case{"%i", {word_of(INT_MIN)}, "-2147483648"},
        Case{"%d", {word_of(INT_MAX)}, "2147483647"}, Case{"%u", {0xFFFFFFFF}, "4294967295"},
        Case{"%x", {0xDEADBEEF}, "deadbeef"}, Case{"%X", {0xDEADBEEF}, "DEADBEEF"},
        // %c prints the low byte of its word.
        Case{"%c", {'A'}, "A"}, Case{"%c", {0x141}, "A"}, Case{"%s", {kHello}, "hello"}, Case{"[%s]", {kEmpty}, "[]"},
        Case{"100%%", {}, "100%"}, Case{"%s=%d%c", {kHello, 7, '!'}, "hello=7!"}));

// Zeros go between the sign or 0x and the digits, and the width counts both: -42 in %05d is a
// minus and four digits. A minus flag overrides the 0 flag, # adds no prefix to a zero value, and
// the 0 flag pads strings and characters too.
INSTANTIATE_TEST_SUITE_P(
    FlagsAndWidth, WindowsFormatCase,
    testing::Values(Case{"%5d", {42}, "   42"}, Case{"%2d", {12345}, "12345"}, Case{"%-5d|", {42}, "42   |"},
                    Case{"%05d", {word_of(-42)}, "-0042"}, Case{"%-05d|", {42}, "42   |"},
                    Case{"%#x", {255}, "0xff"}, Case{"%#X", {255}, "0XFF"}, Case{"%#x", {0}, "0"},
                    Case{"%#08x", {255}, "0x0000ff"}, Case{"%-#8X|", {255}, "0XFF    |"}, Case{"%#d", {42}, "42"},
                    Case{"%8s|", {kHello}, "   hello|"}, Case{"%-8s|", {kHello}, "hello   |"},
                    Case{"%08s", {kHello}, "000hello"}, Case{"%3c|%-3c|", {'A', 'B'}, "  A|B  |"},
                    Case{"%03c", {'A'}, "00A"}));

// For numbers the precision is a minimum of digits, not counting sign or prefix, and it turns the
// 0 flag off: %08.5d of 42 is three spaces and 00042. Zero at precision 0 has no digits at all,
// though the width still pads it. For strings it is a maximum length.
INSTANTIATE_TEST_SUITE_P(
    Precision, WindowsFormatCase,
    testing::Values(Case{"%.5d", {42}, "00042"}, Case{"%.5d", {word_of(-42)}, "-00042"},
                    Case{"%8.5d", {42}, "   00042"}, Case{"%08.5d", {42}, "   00042"},
                    Case{"%-8.5d|", {42}, "00042   |"}, Case{"%.3x", {0xA}, "00a"}, Case{"%#.3x", {0xA}, "0x00a"},
                    Case{"%.0d", {7}, "7"}, Case{"[%.0d]", {0}, "[]"}, Case{"[%.d]", {0}, "[]"},
                    Case{"[%5.0u]", {0}, "[     ]"}, Case{"[%#.0x]", {0}, "[]"}, Case{"%.3s", {kHello}, "hel"},
                    Case{"%6.2s|", {kHello}, "    he|"}, Case{"%.10s", {kHello}, "hello"},
                    Case{"[%.0s]", {kHello}, "[]"}));

// h takes the low 16 bits (sign-extended for d and i); l is the same 32-bit word.
INSTANTIATE_TEST_SUITE_P(
    SizePrefixes, WindowsFormatCase,
    testing::Values(Case{"%hd", {0x1FFFF}, "-1"}, Case{"%hi", {0x8000}, "-32768"}, Case{"%hd", {0x12340007}, "7"},
                    Case{"%hu", {0xFFFFFFFF}, "65535"}, Case{"%hx", {0x12345678}, "5678"},
                    Case{"%05hd", {0xFFFE}, "-0002"}, Case{"%ld", {word_of(-5)}, "-5"},
                    Case{"%lu", {0xFFFFFFFF}, "4294967295"}, Case{"%lX", {0xABCDEF01}, "ABCDEF01"},
                    Case{"%hs%hc", {kHello, '!'}, "hello!"},
                    // Wide text is not converted, but its word is still taken.
                    Case{"[%ls|%lc|%S|%C]%d", {kHello, 'A', kHello, 'B', 3}, "[|||]3"}));

// Not a conversion: the character alone is copied, and no argument taken.
INSTANTIATE_TEST_SUITE_P(
    Unknown, WindowsFormatCase,
    testing::Values(Case{"%y", {}, "y"}, Case{"[%5y]", {}, "[y]"}, Case{"%f", {}, "f"}, Case{"%*d", {}, "*d"},
                    Case{"%+d", {}, "+d"}, Case{"%5%", {}, "%"}, Case{"%hhd", {}, "hd"}, Case{"abc%", {}, "abc"},
                    Case{"abc%-5", {}, "abc"}));

// The replacement text is cut and padded like any other string: precision 3 leaves "(nu", and
// width 8 puts two spaces before its six characters.
INSTANTIATE_TEST_SUITE_P(
    NullString, WindowsFormatCase,
    testing::Values(Case{"%s", {0}, "(null)"}, Case{"%.3s", {0}, "(nu"}, Case{"%8s", {0}, "  (null)"}));

// The output stops at 1023 characters, wherever in a conversion that falls.
INSTANTIATE_TEST_SUITE_P(
    OutputLimit, WindowsFormatCase,
    testing::Values(Case{"%s", {kLong}, kLongText.substr(0, 1023)},
                    Case{"ab%s", {kLong}, "ab" + kLongText.substr(0, 1021)},
                    Case{std::string(1023, '.'), {}, std::string(1023, '.')},
                    Case{std::string(1500, '.'), {}, std::string(1023, '.')},
                    Case{std::string(1021, '.') + "%d", {12345}, std::string(1021, '.') + "12"},
                    Case{"%2000d", {7}, std::string(1023, ' ')}, Case{"%-2000d", {7}, "7" + std::string(1022, ' ')},
                    Case{"%.2000d", {7}, std::string(1023, '0')}, Case{"%2000s", {kHello}, std::string(1023, ' ')},
                    Case{"%2020s", {kLong}, std::string(20, ' ') + kLongText.substr(0, 1003)},
                    Case{"%99999999999999999999d", {7}, std::string(1023, ' ')}));

// The readouts' one format, over every value they show.
INSTANTIATE_TEST_SUITE_P(
    GaugeReadouts, WindowsFormatCase,
    testing::Values(Case{"%05d", {0}, "00000"}, Case{"%05d", {100}, "00100"}, Case{"%05d", {12300}, "12300"},
                    Case{"%05d", {99900}, "99900"}, Case{"%05d", {word_of(-1)}, "-0001"},
                    Case{"%05d", {word_of(-100)}, "-0100"}, Case{"%05d", {word_of(-99900)}, "-99900"}));

std::string c_runtime_format(const std::string& format, std::uint32_t word) {
  // The longest result asked for is 0x and eleven digits, 13 characters, well inside the buffer.
  char text[64];
  // The variadic argument must have the type its conversion expects, so the last letter chooses
  // between signed and unsigned. This needs a format that ends in its conversion, with nothing
  // after it.
  const bool is_signed = format.back() == 'd' || format.back() == 'i';
  if (is_signed) std::snprintf(text, sizeof text, format.c_str(), std::int32_t(word));
  else std::snprintf(text, sizeof text, format.c_str(), word);
  return text;
}

TEST(WindowsFormat, ReadoutsMatchTheCRuntimeForEveryAltitude) {
  for (std::int32_t value = -99900; value <= 99900; value += 100) {
    StackArguments arguments({word_of(value)});
    ASSERT_EQ(windows_format("%05d", arguments), c_runtime_format("%05d", word_of(value))) << value;
  }
}

// The integer conversions are those the C runtime shares with wsprintfA.
TEST(WindowsFormat, IntegersMatchTheCRuntimeForEveryFlagWidthAndPrecision) {
  const char* const flag_sets[] = {"", "-", "0", "#", "-0", "0#", "-#"};
  const char* const widths[] = {"", "1", "6", "12"};
  // No precision and a bare point differ: "." means precision 0, as ".0" does, and so prints
  // nothing for the value 0.
  const char* const precisions[] = {"", ".", ".0", ".1", ".4", ".11"};
  const char conversions[] = {'d', 'i', 'u', 'x', 'X'};
  const std::uint32_t words[] = {0, 1, 9, 42, 0xFF, word_of(-1), word_of(-42), word_of(INT_MIN), word_of(INT_MAX)};
  for (const char* flags : flag_sets)
    for (const char* width : widths)
      for (const char* precision : precisions)
        for (const char conversion : conversions) {
          const std::string format = std::string("%") + flags + width + precision + conversion;
          for (const std::uint32_t word : words) {
            // Each call gets its own arguments, since a used word is not given again.
            StackArguments arguments({word});
            ASSERT_EQ(windows_format(format, arguments), c_runtime_format(format, word)) << format << " of " << word;
          }
        }
}

// A %.3s array needs no NUL, and nothing beyond what the output can show is read.
TEST(WindowsFormat, ReadsNoMoreOfAStringThanItCanShow) {
  StackArguments limited({kLong});
  EXPECT_EQ(windows_format("%.3s", limited), "012");
  // The limit itself must reach string_at; cutting a longer read down to three characters
  // afterwards would give the same text but fail here.
  EXPECT_EQ(limited.longest_read(), 3u);
  StackArguments unlimited({kLong});
  EXPECT_EQ(windows_format("abc%s", unlimited).size(), kWindowsFormatMaxLength);
  // The three letters already written count against the limit, so only 1023 - 3 = 1020 characters
  // of the string may be asked for.
  EXPECT_EQ(unlimited.longest_read(), kWindowsFormatMaxLength - 3);
}

}  // namespace
