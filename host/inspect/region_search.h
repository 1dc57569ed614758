#pragma once
// Finds a gauge's mouse-region list in a module file without running it.
#include <cstdint>
#include <optional>
#include <string>

class ModuleFile;
struct StaticModule;

struct RegionSearch {
  std::optional<std::uint64_t> address;
  std::string explanation;  // how the list was found, or why it could not be
};

RegionSearch find_region_list(const ModuleFile& file, const StaticModule& records);
