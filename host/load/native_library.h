#pragma once
// A module loaded into this process by the system's loader (dlopen, LoadLibrary):
// module addresses are this process's own, its code is called directly and its
// service calls come through the static table of trampolines.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/inspect/bitmap.h"
#include "host/load/module_form.h"
#include "host/load/native_call_gate.h"
#include "host/load/native_memory.h"

class NativeLibrary final : public ModuleForm {
 public:
  // Loads the library; its file must have been checked first. Throws ModuleError.
  static std::unique_ptr<NativeLibrary> open(const std::string& path);
  ~NativeLibrary() override;
  NativeLibrary(const NativeLibrary&) = delete;
  NativeLibrary& operator=(const NativeLibrary&) = delete;

  const ModuleMemory& memory() const override { return memory_; }
  CallGate& calls() override { return gate_; }
  ModuleAddress linkage() const override { return linkage_; }
  ModuleAddress import_table() const override { return import_table_; }
  ModuleAddress services_table() const override;
  ModuleAddress lend(std::size_t size, std::size_t guard, const char* what) override {
    return memory_.lend(size, guard, what);
  }
  void release(ModuleAddress address) override { memory_.release(address); }

 private:
  NativeLibrary(void* handle, const std::string& path, ModuleImage image, ModuleAddress linkage,
                ModuleAddress import_table)
      : handle_(handle),
        memory_(image),
        gate_(NativeModuleSite{path, image.lowest(), image.highest_end()}),
        linkage_(linkage),
        import_table_(import_table) {}

  void* handle_;
  NativeMemory memory_;
  NativeCallGate gate_;
  ModuleAddress linkage_;
  ModuleAddress import_table_;
};

// Everything that can be checked from a library's file before any of its code
// may run (its format and machine, its two exported data records); returns the
// bitmaps it carries. Throws ModuleError.
std::map<std::int32_t, Bitmap> check_library_file(const std::string& path);
