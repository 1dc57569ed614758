/*
 * Hands the path straight to the native form, with no emulated alternative.
 */
#include "host/load/native_library.h"
#include "host/load/open_form.h"

std::unique_ptr<ModuleForm> open_module_form(const std::string& path, std::map<std::int32_t, Bitmap>& bitmaps) {
  return NativeLibrary::open(path, bitmaps);
}
