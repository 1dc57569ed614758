#include "host/inspect/bounded_file.h"
#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"
#include "host/load/emulated_library.h"
#include "host/load/native_library.h"
#include "host/load/open_form.h"

namespace {

// Read once, as the readers of either form would: only a regular file, only up
// to the bound. Both forms take what they check and run from these bytes, so a
// file that changes meanwhile cannot slip between the check and the load.
std::vector<std::uint8_t> module_bytes(const std::string& path) {
  try {
    return read_bounded_file(path, kMaxModuleFileBytes);
  } catch (const FileReadError& e) {
    throw ModuleError(path, "file", e.what());
  }
}

}  // namespace

std::unique_ptr<ModuleForm> open_module_form(const std::string& path, std::map<std::int32_t, Bitmap>& bitmaps) {
  std::vector<std::uint8_t> bytes = module_bytes(path);
  if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') return EmulatedLibrary::open(path, std::move(bytes), bitmaps);
  return NativeLibrary::open(path, std::move(bytes), bitmaps);
}
