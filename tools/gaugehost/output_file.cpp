#include "tools/gaugehost/output_file.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

void check_output_file(const std::string& path) {
  const std::filesystem::path file(path);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    throw std::runtime_error("cannot write " + path + ": there is no folder " + folder.string());
  if (::access(folder.c_str(), W_OK) != 0)
    throw std::runtime_error("cannot write " + path + ": the folder " + folder.string() + " cannot be written");
  if (std::filesystem::is_directory(file, error)) throw std::runtime_error("cannot write " + path + ": it is a folder");
}
