// Module text in code page 1252 as the host shows it, in UTF-8.
#include <gtest/gtest.h>

#include "host/inspect/windows_text.h"

namespace {

struct TextCase {
  const char* module_text;
  const char* shown;
};

TEST(WindowsTextTest, EveryByteBecomesItsCharacter) {
  const TextCase cases[] = {
      {"", ""},
      {"FL 350", "FL 350"},
      {"850\xB0", "850\u00B0"},         // degree sign
      {"\x80 5", "\u20AC 5"},           // the euro sign in the page's upper controls
      {"\x93ok\x94", "\u201Cok\u201D"},  // quotation marks
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // undefined in the page: controls
      {"\xA0\xFF", "\u00A0\u00FF"},     // Latin-1 above
  };
  for (const TextCase& c : cases) EXPECT_EQ(utf8_from_windows_1252(c.module_text), c.shown) << c.module_text;
}

}  // namespace
