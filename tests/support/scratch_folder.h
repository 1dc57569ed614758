#pragma once
// A folder of this test process's own for the files a test writes. ctest runs
// the tests as separate processes side by side, and GoogleTest's temporary
// folder is shared by all of them, so nothing is written there directly.
#include <filesystem>
#include <string>
#include <string_view>

// Made on first use, under the system's temporary folder; removed, with
// everything in it, when the process that made it ends.
const std::filesystem::path& scratch_folder();

// A file of that name in the scratch folder.
std::string scratch_path(std::string_view name);

// Writes the text to a file of that name in the scratch folder; returns its path.
std::string write_scratch_file(std::string_view name, std::string_view text);

// The whole of a file, byte for byte; throws, naming it, when it cannot be read.
std::string file_text(const std::filesystem::path& path);
