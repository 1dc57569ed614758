/*
 * Answers questions about module addresses from two sources: the loaded image's segments, asked
 * first, and the map of lent buffers keyed by start address. lend adds a buffer to that map;
 * release or the destructor hands it to unmap, which undoes what the platform's lend set up. A
 * lent buffer counts as writable but never as code.
 */
#include "host/load/native_memory.h"

#include <new>

#if defined(_WIN32)
#include <cstdlib>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "host/load/native_call_guard.h"

namespace {
void* as_pointer(ModuleAddress address) { return reinterpret_cast<void*>(std::uintptr_t(address)); }
}  // namespace

bool NativeMemory::in_lent(ModuleAddress address, std::size_t size) const {
  auto it = lent_.upper_bound(address);
  if (it == lent_.begin()) return false;
  --it;
  const ModuleAddress within = address - it->first;
  // Subtracting only after the first test keeps this from wrapping: 20 bytes at offset 90 of a
  // 100-byte buffer fail, as 20 > 10. A zero-size buffer holds no address.
  return within < it->second.size && size <= it->second.size - within;
}

ModuleMemory::Span NativeMemory::span_of(ModuleAddress address, std::size_t size) const {
  if (const ModuleImage::Segment* s = image_.segment_of(as_pointer(address), size))
    return {s->begin, s->end, static_cast<std::uint8_t*>(as_pointer(s->begin)), s->writable};
  // This is the nearest buffer starting at or below the address, which may end before it; the
  // returned bounds tell.
  auto it = lent_.upper_bound(address);
  if (it == lent_.begin()) return {};
  --it;
  return {it->first, it->first + it->second.size, it->second.bytes, true};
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

NativeMemory::~NativeMemory() {
  for (const auto& [address, buffer] : lent_) unmap(buffer);
}

#if defined(_WIN32)
ModuleAddress NativeMemory::lend(std::size_t size, std::size_t, const char*) {
  // calloc may return null for zero bytes, which would pass for exhausted memory, so at least one
  // is requested.
  void* bytes = std::calloc(size == 0 ? 1 : size, 1);
  if (bytes == nullptr) throw std::bad_alloc();
  const ModuleAddress address = ModuleAddress(reinterpret_cast<std::uintptr_t>(bytes));
  lent_.emplace(address, Lent{static_cast<std::uint8_t*>(bytes), size, bytes, size});
  return address;
}

void NativeMemory::unmap(const Lent& buffer) { std::free(buffer.mapping); }
#else
ModuleAddress NativeMemory::lend(std::size_t size, std::size_t, const char* what) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, 5000 bytes take two pages plus the guard: the guard starts at offset
  // 8192 and the buffer at 3192.
  const std::size_t pages = (size + page - 1) / page + 1;
  void* mapping = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  auto* guard_page = static_cast<std::uint8_t*>(mapping) + (pages - 1) * page;
  mprotect(guard_page, page, PROT_NONE);
  native_call_guard::watch_guard_page(reinterpret_cast<std::uintptr_t>(guard_page), what);
  std::uint8_t* bytes = guard_page - size;
  const ModuleAddress address = ModuleAddress(reinterpret_cast<std::uintptr_t>(bytes));
  lent_.emplace(address, Lent{bytes, size, mapping, pages * page});
  return address;
}

void NativeMemory::unmap(const Lent& buffer) {
  // The buffer ends exactly where its guard page begins, so this sum recovers the watched address.
  native_call_guard::forget_guard_page(reinterpret_cast<std::uintptr_t>(buffer.bytes + buffer.size));
  munmap(buffer.mapping, buffer.mapping_size);
}
#endif

void NativeMemory::release(ModuleAddress address) {
  const auto it = lent_.find(address);
  if (it == lent_.end()) return;
  unmap(it->second);
  lent_.erase(it);
  forget_span();
}
