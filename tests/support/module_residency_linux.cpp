#include "tests/support/module_residency.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "host/load/native_library.h"

bool module_resident(const char* path) {
  std::error_code error;
  const std::string file = std::filesystem::weakly_canonical(path, error).string();
  const std::string copy = private_copy_map_name(path);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t name = line.find('/');
    if (name == std::string::npos) continue;
    if (line.compare(name, std::string::npos, copy) == 0 || line.compare(name, std::string::npos, file) == 0) return true;
  }
  return false;
}
