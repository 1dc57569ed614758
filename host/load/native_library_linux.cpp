// Loading a native module: its file is checked as an ELF shared library before
// dlopen may run any of its code, and its bitmaps come from the file's bitmap section.
#include <dlfcn.h>

#include "host/bitmap_pack.h"
#include "host/elf_file.h"
#include "host/loaded_module.h"
#include "host/module_error.h"

namespace {

void require_data_symbol(const ElfFile& elf, const std::string& path, const char* name, std::size_t size) {
  const auto symbol = elf.dynamic_symbol(name);
  if (!symbol) throw ModuleError(path, name, "is not exported: the file is not a gauge module");
  if (!symbol->is_data) throw ModuleError(path, name, "is exported as code, not as a data record");
  if (symbol->size < size)
    throw ModuleError(path, name, "is " + std::to_string(symbol->size) + " bytes, shorter than the record (" +
                                      std::to_string(size) + ")");
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string& path) {
  // Everything that can be checked from the file is checked before any of its code may run.
  const ElfFile elf = ElfFile::read(path);
  require_data_symbol(elf, path, "Linkage", sizeof(struct Linkage));
  require_data_symbol(elf, path, "ImportTable", sizeof(struct ImportTable));
  const auto section = elf.section(kBitmapSectionName);
  if (!section) throw ModuleError(path, "bitmap resources", "the module carries no bitmap section");

  std::unique_ptr<LoadedModule> module(new LoadedModule());
  module->path_ = path;
  try {
    for (auto& [id, bytes] : read_bitmap_pack(*section)) {
      try {
        module->bitmaps_.emplace(id, decode_bmp_file(bytes));
      } catch (const std::exception& e) {
        throw ModuleError(path, "bitmap " + std::to_string(id), e.what());
      }
    }
  } catch (const ModuleError&) {
    throw;
  } catch (const std::exception& e) {
    throw ModuleError(path, "bitmap resources", e.what());
  }

  module->handle_ = dlopen(path.find('/') == std::string::npos ? ("./" + path).c_str() : path.c_str(),
                           RTLD_NOW | RTLD_LOCAL);
  if (module->handle_ == nullptr) throw ModuleError(path, "file", std::string("cannot be loaded: ") + dlerror());
  module->image_ = ModuleImage::of_library(module->handle_);
  module->linkage_ = static_cast<struct Linkage*>(dlsym(module->handle_, "Linkage"));
  module->imports_ = static_cast<struct ImportTable*>(dlsym(module->handle_, "ImportTable"));
  module->check_records();
  module->check_bitmaps();
  return module;
}

LoadedModule::~LoadedModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

