#pragma once
// Where the record decoder reads a module's records: the image laid out from a
// module file, or the memory of a module loaded into this process. Addresses are
// the image's own; nothing here runs module code.
#include <cstddef>
#include <cstdint>
#include <string>

struct PointerWord {
  std::uint64_t target = 0;  // image address; 0 is a null pointer
  std::string problem;       // empty when the word is a sound pointer
};

class ModuleMemory {
 public:
  virtual ~ModuleMemory() = default;
  virtual std::size_t pointer_size() const = 0;
  // Copies size bytes at address; false unless all of them lie in the image.
  virtual bool read(std::uint64_t address, void* out, std::size_t size) const = 0;
  virtual bool is_code(std::uint64_t address) const = 0;
  // True when all size bytes lie in writable data, where the host may fill host-owned fields.
  virtual bool is_writable(std::uint64_t address, std::size_t size) const = 0;
  // The pointer held in the word at address, as the loader leaves it.
  virtual PointerWord pointer_at(std::uint64_t address) const = 0;
};
