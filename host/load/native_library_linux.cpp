// A native module: its file is checked as an ELF shared library, its relocations
// included, before dlopen may run any of its code, and its bitmaps come from the
// file's bitmap section.
#include <dlfcn.h>

#include "frame/module_records.h"
#include "host/inspect/bitmap_pack.h"
#include "host/inspect/elf_file.h"
#include "host/inspect/module_error.h"
#include "host/load/library_relocations.h"
#include "host/load/native_library.h"

namespace {

void require_data_symbol(const ElfFile& elf, const std::string& path, const char* name, std::size_t size) {
  const auto symbol = elf.dynamic_symbol(name);
  if (!symbol) throw ModuleError(path, name, "is not exported: the file is not a gauge module");
  if (!symbol->is_data) throw ModuleError(path, name, "is exported as code, not as a data record");
  if (symbol->size < size)
    throw ModuleError(path, name, "is " + std::to_string(symbol->size) + " bytes, shorter than the record (" +
                                      std::to_string(size) + ")");
}

// Loading reads and maps the file too: more time than a call.
constexpr double kLoadLimitSeconds = 5 * kDefaultCallLimitSeconds;

ModuleAddress address_of(void* p) { return ModuleAddress(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace

std::map<std::int32_t, Bitmap> check_library_file(const std::string& path) {
  const ElfFile elf = ElfFile::read(path);
  check_library_relocations(elf, path);
  require_data_symbol(elf, path, "Linkage", kLinkageLayout.size.bytes(sizeof(void*)));
  require_data_symbol(elf, path, "ImportTable", kImportTableLayout.size.bytes(sizeof(void*)));
  const auto section = elf.section(kBitmapSectionName);
  if (!section) throw ModuleError(path, "bitmap resources", "the module carries no bitmap section");

  std::map<std::int32_t, Bitmap> bitmaps;
  try {
    for (auto& [id, bytes] : read_bitmap_pack(*section)) {
      try {
        bitmaps.emplace(id, decode_bmp_file(bytes));
      } catch (const std::exception& e) {
        throw ModuleError(path, "bitmap " + std::to_string(id), e.what());
      }
    }
  } catch (const ModuleError&) {
    throw;
  } catch (const std::exception& e) {
    throw ModuleError(path, "bitmap resources", e.what());
  }
  return bitmaps;
}

std::unique_ptr<NativeLibrary> NativeLibrary::open(const std::string& path) {
  // The library's own initialisation is module code too; where it lies is not known before it is loaded.
  const NativeModuleSite loading{path, 0, 0};
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = guarded_call(loading, "its initialisation", kLoadLimitSeconds,
                              [&] { return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); });
  if (handle == nullptr) throw ModuleError(path, "file", std::string("cannot be loaded: ") + dlerror());
  return std::unique_ptr<NativeLibrary>(new NativeLibrary(handle, path, ModuleImage::of_library(handle),
                                                          address_of(dlsym(handle, "Linkage")),
                                                          address_of(dlsym(handle, "ImportTable"))));
}

NativeLibrary::~NativeLibrary() { dlclose(handle_); }
