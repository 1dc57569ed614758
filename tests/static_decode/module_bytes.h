#pragma once
// Module files for the decoder's tests: read, damaged on purpose, written to a
// temporary file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::vector<std::uint8_t> read_module_bytes(const std::string& path);
std::string write_temp_module(const std::string& name, const std::vector<std::uint8_t>& bytes);

// The built Windows modules of one platform folder (e.g. dist/windows-x86); empty
// when that build has not run.
std::vector<std::filesystem::path> windows_modules_in(const std::string& folder);

// Where the byte at an image address lies in the file.
std::size_t file_offset_of(const std::vector<std::uint8_t>& module, std::uint64_t address);

// Makes the pointer word at an image address point at target: in a Windows
// module the word itself, in a native one the relocation that fills it.
void repoint(std::vector<std::uint8_t>& module, std::uint64_t address, std::uint64_t target);
