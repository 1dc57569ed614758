#pragma once
// A gauge module loaded into this process, its records checked before use.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "frame/panel_services.h"
#include "host/bitmap.h"
#include "host/module_image.h"
#include "host/record_validation.h"

class LoadedModule {
 public:
  // Loads and checks a module file. Throws ModuleError naming the file and the
  // record at fault; a file that is not a module is refused before it is loaded.
  static std::unique_ptr<LoadedModule> load(const std::string& path);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const std::string& path() const { return path_; }
  const ModuleImage& image() const { return image_; }
  struct Linkage* linkage() const { return linkage_; }
  struct ImportTable* imports() const { return imports_; }
  GaugeDescriptor* descriptor() const { return descriptor_; }
  const std::string& gauge_name() const { return gauge_name_; }
  const ElementTree& tree() const { return tree_; }
  const std::map<std::int32_t, Bitmap>& bitmaps() const { return bitmaps_; }
  const Bitmap* bitmap(std::int32_t id) const;
  // The import entry the host stores its services table in.
  ImportEntry* services_entry() const { return services_entry_; }

 private:
  LoadedModule() = default;
  void check_records();
  void check_bitmaps();

  std::string path_;
  void* handle_ = nullptr;
  ModuleImage image_;
  struct Linkage* linkage_ = nullptr;
  struct ImportTable* imports_ = nullptr;
  ImportEntry* services_entry_ = nullptr;
  GaugeDescriptor* descriptor_ = nullptr;
  std::string gauge_name_;
  ElementTree tree_;
  std::map<std::int32_t, Bitmap> bitmaps_;
};
