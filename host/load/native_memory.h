#pragma once
// The memory of a module loaded into this process: its loaded segments, where
// module addresses are this process's own, and the buffers the host lends it
// (a string's text buffer, the background's image record). On Linux a lent
// buffer ends where a page the host keeps inaccessible begins, so a write past
// it stops at the write (and is reported, native_call_guard.h).
#include <map>
#include <memory>

#include "host/inspect/module_memory.h"
#include "host/load/module_image.h"

class NativeMemory : public ModuleMemory {
 public:
  explicit NativeMemory(ModuleImage image) : image_(std::move(image)) {}
  ~NativeMemory() override;
  NativeMemory(const NativeMemory&) = delete;
  NativeMemory& operator=(const NativeMemory&) = delete;

  std::size_t pointer_size() const override { return sizeof(void*); }
  bool is_code(ModuleAddress address) const override;
  bool is_writable(ModuleAddress address, std::size_t size) const override;
  PointerWord pointer_at(ModuleAddress address) const override;

  // A zeroed buffer the module may read and write until it is released; its last
  // `guard` bytes are the host's, and `what` names it ("its text buffer").
  ModuleAddress lend(std::size_t size, std::size_t guard, const char* what);
  void release(ModuleAddress address);

 protected:
  Span span_of(ModuleAddress address, std::size_t size) const override;

 private:
  bool in_lent(ModuleAddress address, std::size_t size) const;

  ModuleImage image_;
  struct Lent {
    std::uint8_t* bytes;
    std::size_t size;
    void* mapping;  // whole pages, the last one inaccessible
    std::size_t mapping_size;
  };
  void unmap(const Lent& buffer);
  std::map<ModuleAddress, Lent> lent_;  // by start address
};
