#pragma once
// A 32-bit word as its readers know it, in hexadecimal: "0x20000000".
#include <cstdint>
#include <string>

std::string hex_word(std::uint32_t value);
