#pragma once
// Whether two paths name one file (the same device and inode, through any
// link): a module file is one module however a panel names it. A path that
// names nothing, or cannot be looked at, names no file the other does.
#include <filesystem>
#include <string>
#include <system_error>

inline bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}
