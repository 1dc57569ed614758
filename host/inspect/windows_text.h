#pragma once
// Module text is in the modules' Windows code page, 1252, not UTF-8: a readout's
// degree sign is the one byte 0xB0. Everything the host shows of a module's text
// (the pictures, the trace, JSON) goes through this one decoder.
#include <string>
#include <string_view>

// The text as UTF-8. The five bytes code page 1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, as
// Windows maps them.
std::string utf8_from_windows_1252(std::string_view text);
