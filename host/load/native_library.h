#pragma once
// A module loaded into this process by the system's loader (dlopen, LoadLibrary):
// module addresses are this process's own, its code is called directly and its
// service calls come through the static table of trampolines.
//
// On Linux the library is loaded from a private copy of the very bytes that
// were checked, not from its file: writing over the file while the module is
// loaded (a rebuild, `cp` over it) cannot fault the host, and what runs is what
// was checked. Each load is a library of its own, even of one file loaded
// twice. (A process that may make no file as large as the module loads the
// file itself, and says so: native_library_linux.cpp.) On Windows the file itself is loaded, and the system does not let a
// loaded library's file be written over.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/inspect/bitmap.h"
#include "host/load/module_form.h"
#include "host/load/native_call_gate.h"
#include "host/load/native_memory.h"

class NativeLibrary final : public ModuleForm {
 public:
  // Checks the module file, then loads it; fills `bitmaps` from the file.
  // Throws ModuleError naming `path`.
#if defined(_WIN32)
  static std::unique_ptr<NativeLibrary> open(const std::string& path, std::map<std::int32_t, Bitmap>& bitmaps);
#else
  // `bytes` are the file's, read once: they are checked and loaded.
  static std::unique_ptr<NativeLibrary> open(const std::string& path, std::vector<std::uint8_t> bytes,
                                             std::map<std::int32_t, Bitmap>& bitmaps);
#endif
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
  NativeLibrary(void* handle, int private_copy, const std::string& path, ModuleImage image, ModuleAddress linkage,
                ModuleAddress import_table)
      : handle_(handle),
        private_copy_(private_copy),
        memory_(image),
        gate_(NativeModuleSite{path, image.lowest(), image.highest_end()}),
        linkage_(linkage),
        import_table_(import_table) {}

  void* handle_;
  int private_copy_;  // Linux: the descriptor of the copy the library was loaded from; else -1
  NativeMemory memory_;
  NativeCallGate gate_;
  ModuleAddress linkage_;
  ModuleAddress import_table_;
};

#if !defined(_WIN32)
// How the private copy of a module file shows in the process's map of its
// memory (/proc/self/maps) while the library is loaded: named by the file's
// absolute path, "/memfd:/abs/path/EPR.gau (deleted)".
std::string private_copy_map_name(const std::string& path);
#endif
