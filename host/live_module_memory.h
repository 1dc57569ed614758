#pragma once
// The memory of a module loaded into this process, as the record decoder reads
// it: the same decoding that reads a file reads the live records, bounded by the
// module's loaded segments.
#include "host/module_image.h"
#include "host/module_memory.h"

class LiveModuleMemory : public ModuleMemory {
 public:
  explicit LiveModuleMemory(const ModuleImage& image) : image_(image) {}

  std::size_t pointer_size() const override { return sizeof(void*); }
  bool read(std::uint64_t address, void* out, std::size_t size) const override;
  bool is_code(std::uint64_t address) const override;
  bool is_writable(std::uint64_t address, std::size_t size) const override;
  PointerWord pointer_at(std::uint64_t address) const override;

 private:
  const ModuleImage& image_;
};
