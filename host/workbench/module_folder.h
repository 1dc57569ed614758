#pragma once
// The modules a folder offers: its regular files named *.gau, by name, sorted,
// at most kMaxListedModules of them. Nothing else of the folder is listed, and
// a folder that cannot be read lists nothing.
#include <cstddef>
#include <string>
#include <vector>

inline constexpr std::size_t kMaxListedModules = 1000;

std::vector<std::string> module_file_names(const std::string& folder);
