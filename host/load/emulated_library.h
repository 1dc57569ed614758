#pragma once
// A 32-bit Windows gauge module run under CPU emulation on this 64-bit host:
// the very file the simulator loads. Its file is checked first without running
// anything; its sections are mapped into the emulator's memory at their
// preferred base (relocated when they cannot lie there) with each section's
// protection; the one import a gauge may have, USER32!wsprintfA, is answered by
// the host; the library's entry routine is called on load and unload as the
// Windows loader calls it. Records are read through the 32-bit layout.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/inspect/bitmap.h"
#include "host/load/emulated_call_gate.h"
#include "host/load/emulated_memory.h"
#include "host/load/module_form.h"

class EmulatedLibrary final : public ModuleForm {
 public:
  // From the file's bytes, read whole: nothing of the file stays mapped or
  // open, so the file may change while the module runs. Throws ModuleError
  // naming `path` when they are no 32-bit gauge module the host can run.
  static std::unique_ptr<EmulatedLibrary> open(const std::string& path, std::vector<std::uint8_t> contents,
                                               std::map<std::int32_t, Bitmap>& bitmaps);
  ~EmulatedLibrary() override;
  EmulatedLibrary(const EmulatedLibrary&) = delete;
  EmulatedLibrary& operator=(const EmulatedLibrary&) = delete;

  const ModuleMemory& memory() const override { return *memory_; }
  CallGate& calls() override { return *gate_; }
  ModuleAddress linkage() const override { return linkage_; }
  ModuleAddress import_table() const override { return import_table_; }
  ModuleAddress services_table() const override;
  ModuleAddress lend(std::size_t size, std::size_t guard, const char* what) override {
    return memory_->lend(size, guard, what);
  }
  void release(ModuleAddress address) override { memory_->release(address); }

 private:
  explicit EmulatedLibrary(std::string path);

  std::string path_;
  uc_struct* engine_ = nullptr;
  std::unique_ptr<EmulatedMemory> memory_;
  std::unique_ptr<EmulatedCallGate> gate_;
  ModuleAddress base_ = 0;
  ModuleAddress entry_ = 0;
  ModuleAddress linkage_ = 0;
  ModuleAddress import_table_ = 0;
};
