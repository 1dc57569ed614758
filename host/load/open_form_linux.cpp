#include "host/inspect/bounded_file.h"
#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"
#include "host/load/emulated_library.h"
#include "host/load/native_library.h"
#include "host/load/open_form.h"

namespace {

// Read as the readers of either form will: only a regular file, only up to the bound.
bool starts_like_a_windows_module(const std::string& path) {
  try {
    const std::vector<std::uint8_t> bytes = read_bounded_file(path, kMaxModuleFileBytes);
    return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
  } catch (const FileReadError& e) {
    throw ModuleError(path, "file", e.what());
  }
}

}  // namespace

std::unique_ptr<ModuleForm> open_module_form(const std::string& path, std::map<std::int32_t, Bitmap>& bitmaps) {
  if (starts_like_a_windows_module(path)) return EmulatedLibrary::open(path, bitmaps);
  bitmaps = check_library_file(path);
  return NativeLibrary::open(path);
}
