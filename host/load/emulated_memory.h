#pragma once
// The memory of a 32-bit module run under emulation: the emulator's mapped
// regions (the module's sections, its stack, the host's pages), each backed by
// bytes of this process, so the host reads and writes records directly and the
// emulated code sees the same bytes.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/inspect/module_memory.h"

struct uc_struct;

class EmulatedMemory final : public ModuleMemory {
 public:
  explicit EmulatedMemory(uc_struct* engine);
  ~EmulatedMemory() override;
  EmulatedMemory(const EmulatedMemory&) = delete;
  EmulatedMemory& operator=(const EmulatedMemory&) = delete;

  std::size_t pointer_size() const override { return 4; }
  bool is_code(ModuleAddress address) const override;
  bool is_writable(ModuleAddress address, std::size_t size) const override;
  PointerWord pointer_at(ModuleAddress address) const override;

  // Maps pages of zeroed bytes at begin, which must be page-aligned; returns them.
  std::uint8_t* map(ModuleAddress begin, std::size_t size, bool writable, bool executable, std::string name);
  // A zeroed, writable buffer that ends where the next, unmapped page begins;
  // `what` names it ("its text buffer"). A write by module code to its last
  // `guard` bytes stops the run there.
  ModuleAddress lend(std::size_t size, std::size_t guard, const char* what);
  void release(ModuleAddress address);
  // What a module address is: "its code", "its stack", "its text buffer" and so on.
  std::string what_lies_at(ModuleAddress address) const;

  // The last access module code made that it may not make, as the emulator's hooks saw it.
  struct Access {
    int type = 0;  // the emulator's kind of memory access, 0 for none
    ModuleAddress address = 0;
    bool into_guard = false;  // a write into the guard after a lent buffer
  };
  const Access& bad_access() const { return access_; }
  void forget_bad_access() { access_ = {}; }

 protected:
  Span span_of(ModuleAddress address, std::size_t size) const override;

 private:
  struct Region {
    ModuleAddress begin;
    ModuleAddress end;
    std::uint8_t* host;
    bool writable;
    bool executable;
    std::string name;
    ModuleAddress lent = 0;  // a lent buffer's start, within the region
    std::size_t guard_hook = 0;
  };
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  const Region* region_of(ModuleAddress address, std::size_t size) const;

  uc_struct* engine_;
  std::size_t invalid_hook_ = 0;
  Access access_;
  std::vector<Region> regions_;
  std::vector<std::unique_ptr<std::uint8_t, Free>> bytes_;  // by region
};
