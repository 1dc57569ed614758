#include <fstream>

#include "host/load/emulated_library.h"
#include "host/load/native_library.h"
#include "host/load/open_form.h"

namespace {

bool starts_like_a_windows_module(const std::string& path) {
  char magic[2] = {};
  std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
  return magic[0] == 'M' && magic[1] == 'Z';
}

}  // namespace

std::unique_ptr<ModuleForm> open_module_form(const std::string& path, std::map<std::int32_t, Bitmap>& bitmaps) {
  if (starts_like_a_windows_module(path)) return EmulatedLibrary::open(path, bitmaps);
  bitmaps = check_library_file(path);
  return NativeLibrary::open(path);
}
