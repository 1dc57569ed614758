#pragma once
// Checks a module's records before the host follows them: every pointer lands in
// the module's image, every list ends within its bound, every kind is known and
// the element tree has no cycle. Problems are raised as ModuleError.
#include <cstddef>
#include <string>
#include <vector>

#include "frame/panel_services.h"
#include "host/module_image.h"

inline constexpr std::size_t kMaxChildren = 64;
inline constexpr std::size_t kMaxFailures = 64;
inline constexpr std::size_t kMaxScaleLength = 1024;
inline constexpr std::size_t kMaxRegions = 256;
inline constexpr std::size_t kMaxPictures = 64;
inline constexpr std::size_t kMaxGauges = 16;
inline constexpr std::size_t kMaxImports = 16;
inline constexpr std::size_t kMaxNameLength = 256;

// The tree in walking order: a parent before its children, children in list order.
struct ElementTree {
  std::vector<ElementBase*> elements;
  std::vector<int> parent;  // -1 for the root
  std::vector<int> depth;
};

const char* element_kind_name(std::uint32_t kind);
std::size_t element_record_size(std::uint32_t kind);  // 0 for an unknown kind

ElementTree validate_element_tree(const ModuleImage& image, ElementBase* root, const GaugeDescriptor* descriptor,
                                  const std::string& file);

// Returns the number of records up to and including the list end.
std::size_t validate_region_list(const ModuleImage& image, const MouseRegion* regions, const std::string& file);

std::string describe_element(const ElementTree& tree, int index);
