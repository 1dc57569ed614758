/*
 * Answers the record decoder's questions about a loaded module straight from process memory. Each
 * address is first put to the module image, and read copies nothing unless the whole range lies
 * inside it.
 */
#include "host/live_module_memory.h"

#include <cstring>

namespace {
const void* as_pointer(std::uint64_t address) { return reinterpret_cast<const void*>(std::uintptr_t(address)); }
}  // namespace

bool LiveModuleMemory::read(std::uint64_t address, void* out, std::size_t size) const {
  if (!image_.holds(as_pointer(address), size)) return false;
  std::memcpy(out, as_pointer(address), size);
  return true;
}

bool LiveModuleMemory::is_code(std::uint64_t address) const { return image_.holds_code(as_pointer(address)); }

bool LiveModuleMemory::is_writable(std::uint64_t address, std::size_t size) const {
  return image_.holds_writable(as_pointer(address), size);
}

PointerWord LiveModuleMemory::pointer_at(std::uint64_t address) const {
  PointerWord word;
  std::uintptr_t value = 0;
  // A failed read leaves `value` at 0, so the caller gets a null target together with the problem.
  if (!read(address, &value, sizeof value)) word.problem = "lies outside the module's image";
  word.target = value;
  return word;
}
