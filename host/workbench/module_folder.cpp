#include "host/workbench/module_folder.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> module_file_names(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".gau") names.push_back(it->path().filename().string());
    if (names.size() >= kMaxListedModules) break;
  }
  std::sort(names.begin(), names.end());
  return names;
}
