/*
 * Looks a module up among the files in /proc/self/maps, under both its own resolved path and the
 * name of its private copy.
 */
#include "tests/support/module_residency.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/load/native_library.h"

std::vector<std::string> mapped_names() {
  std::vector<std::string> names;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (const std::size_t at = line.find('/'); at != std::string::npos) names.push_back(line.substr(at));
  return names;
}

bool module_resident(const char* path) {
  std::error_code error;
  const std::string file = std::filesystem::weakly_canonical(path, error).string();
  const std::string copy = private_copy_map_name(path);
  const std::vector<std::string> names = mapped_names();
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return name == copy || name == file; });
}
