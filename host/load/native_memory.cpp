#include "host/load/native_memory.h"


namespace {
void* as_pointer(ModuleAddress address) { return reinterpret_cast<void*>(std::uintptr_t(address)); }
}  // namespace

bool NativeMemory::in_lent(ModuleAddress address, std::size_t size) const {
  auto it = lent_.upper_bound(address);
  if (it == lent_.begin()) return false;
  --it;
  const ModuleAddress within = address - it->first;
  return within < it->second.size && size <= it->second.size - within;
}

ModuleMemory::Span NativeMemory::span_of(ModuleAddress address, std::size_t size) const {
  if (const ModuleImage::Segment* s = image_.segment_of(as_pointer(address), size))
    return {s->begin, s->end, static_cast<std::uint8_t*>(as_pointer(s->begin)), s->writable};
  auto it = lent_.upper_bound(address);
  if (it == lent_.begin()) return {};
  --it;
  return {it->first, it->first + it->second.size, it->second.bytes.get(), true};
}

bool NativeMemory::is_code(ModuleAddress address) const { return image_.holds_code(as_pointer(address)); }

bool NativeMemory::is_writable(ModuleAddress address, std::size_t size) const {
  return image_.holds_writable(as_pointer(address), size) || in_lent(address, size);
}

PointerWord NativeMemory::pointer_at(ModuleAddress address) const {
  PointerWord word;
  std::uintptr_t value = 0;
  if (!read(address, &value, sizeof value)) word.problem = "lies outside the module's image";
  word.target = value;
  return word;
}

ModuleAddress NativeMemory::lend(std::size_t size) {
  Lent buffer{std::make_unique<std::uint8_t[]>(size), size};
  const ModuleAddress address = ModuleAddress(reinterpret_cast<std::uintptr_t>(buffer.bytes.get()));
  lent_.emplace(address, std::move(buffer));
  return address;
}

void NativeMemory::release(ModuleAddress address) {
  lent_.erase(address);
  forget_span();
}
