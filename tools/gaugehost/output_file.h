#pragma once
// Where a command writes its picture, checked before the work: a folder that
// does not exist, or cannot be written, is reported at once, not after the run.
#include <string>

// Throws std::runtime_error naming the file and what is wrong with its folder.
void check_output_file(const std::string& path);
