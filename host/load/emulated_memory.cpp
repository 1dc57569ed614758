/*
 * Keeps the list of ranges mapped into the emulator, each backed by host memory that the emulator
 * uses directly, so the host and the module see the same bytes without copying. That list also
 * answers whether an address may be read, written or run, and gives the name for a fault message.
 * The hooks for bad accesses and guard writes share one access record, which what_lies_at()
 * consults afterwards. The engine must stay open for as long as this object lives.
 */
#include "host/load/emulated_memory.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "host/load/emulated_address_map.h"

namespace {

// Rounds up to whole pages: with 4096-byte pages, 1 gives 4096, 4097 gives 8192, and 0 stays 0.
std::size_t pages_for(std::size_t size) {
  return (size + emulated::kPage - 1) / emulated::kPage * emulated::kPage;
}

bool record_bad_access(uc_engine*, uc_mem_type type, std::uint64_t address, int, std::int64_t, void* user) {
  auto* access = static_cast<EmulatedMemory::Access*>(user);
  access->type = int(type);
  access->address = address;
  return false;  // stop the run
}

// The guarded bytes lie in a writable page, so the engine sees no error in the write and the run
// has to be stopped by hand. into_guard is what tells this stop from an ordinary one.
void record_guard_write(uc_engine* engine, uc_mem_type type, std::uint64_t address, int, std::int64_t, void* user) {
  auto* access = static_cast<EmulatedMemory::Access*>(user);
  access->type = int(type);
  access->address = address;
  access->into_guard = true;
  uc_emu_stop(engine);
}

}  // namespace

EmulatedMemory::EmulatedMemory(uc_struct* engine) : engine_(engine) {
  uc_hook hook = 0;
  // A begin above the end (1, 0) makes the hook cover all addresses. The engine keeps the pointer
  // to access_, so this object must stay where it is.
  uc_hook_add(engine_, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(record_bad_access), &access_, 1, 0);
  invalid_hook_ = hook;
}

// Mappings are removed here, before the members are destroyed, so the engine never holds a pointer
// to freed bytes.
EmulatedMemory::~EmulatedMemory() {
  for (const Region& r : regions_) {
    if (r.guard_hook != 0) uc_hook_del(engine_, r.guard_hook);
    uc_mem_unmap(engine_, r.begin, r.end - r.begin);
  }
  uc_hook_del(engine_, invalid_hook_);
}

std::uint8_t* EmulatedMemory::map(ModuleAddress begin, std::size_t size, bool writable, bool executable,
                                  std::string name) {
  const std::size_t length = pages_for(size);
  // aligned_alloc wants a size that is a multiple of the alignment, which the rounded length is.
  // If the mapping below fails, the bytes are freed as the exception leaves.
  std::unique_ptr<std::uint8_t, Free> bytes(static_cast<std::uint8_t*>(std::aligned_alloc(emulated::kPage, length)));
  if (!bytes) throw std::bad_alloc();
  // Fresh memory has undefined contents; cleared, whatever the caller does not fill reads as zero.
  std::memset(bytes.get(), 0, length);
  std::uint32_t protection = UC_PROT_READ;
  if (writable) protection |= UC_PROT_WRITE;
  if (executable) protection |= UC_PROT_EXEC;
  if (const uc_err e = uc_mem_map_ptr(engine_, begin, length, protection, bytes.get()); e != UC_ERR_OK)
    throw std::runtime_error("the emulator cannot map " + name + " at " + address_text(begin) + ": " + uc_strerror(e));
  // regions_ and bytes_ run in parallel: release() erases the same index from both, so they must
  // grow together.
  regions_.push_back({begin, begin + length, bytes.get(), writable, executable, std::move(name)});
  bytes_.push_back(std::move(bytes));
  forget_span();
  return regions_.back().host;
}

// The buffer is pushed against the end of its last page, so that running past it hits the unmapped
// gap. With 4096-byte pages, 100 bytes and a guard of 4 start at offset 3996, and the guard covers
// the last four bytes. The guard counts as part of size and must not exceed it.
ModuleAddress EmulatedMemory::lend(std::size_t size, std::size_t guard, const char* what) {
  const std::size_t length = pages_for(size == 0 ? 1 : size);
  // First fit among the free stretches of the lent area, a gap page after each buffer.
  ModuleAddress at = emulated::kLentBase;
  // Regions are not sorted by address, so each move calls for another pass until none collides.
  // With one single-page buffer at the base, the next candidate is two pages up, past the gap.
  for (bool moved = true; moved;) {
    moved = false;
    for (const Region& r : regions_)
      if (r.lent != 0 && at < r.end + emulated::kPage && r.begin < at + length + emulated::kPage) {
        at = r.end + emulated::kPage;
        moved = true;
      }
  }
  if (at + length > emulated::kLentEnd) throw std::runtime_error("the host has no room left to lend the module a buffer");
  map(at, length, true, false, what);
  const ModuleAddress start = at + length - size;  // ends on the page end
  // A nonzero value marks the region as lent and is the key release() looks for.
  regions_.back().lent = start;
  if (guard != 0) {
    // The hook's range includes its end address, hence the 1 taken off.
    uc_hook hook = 0;
    uc_hook_add(engine_, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(record_guard_write), &access_,
                start + size - guard, start + size - 1);
    regions_.back().guard_hook = hook;
  }
  return start;
}

// Takes the address lend() returned; one further inside the buffer matches nothing and is ignored.
// The engine lets go of the pages before their bytes are freed.
void EmulatedMemory::release(ModuleAddress address) {
  for (std::size_t i = 0; i < regions_.size(); ++i) {
    if (regions_[i].lent != address) continue;
    if (regions_[i].guard_hook != 0) uc_hook_del(engine_, regions_[i].guard_hook);
    uc_mem_unmap(engine_, regions_[i].begin, regions_[i].end - regions_[i].begin);
    regions_.erase(regions_.begin() + std::ptrdiff_t(i));
    bytes_.erase(bytes_.begin() + std::ptrdiff_t(i));
    forget_span();
    return;
  }
}

// The range must fit in one region; one that crosses into a neighbour is refused. Comparing size
// with the room left avoids an overflow in address + size. For a lent buffer, the slack before its
// start is not counted as part of it.
const EmulatedMemory::Region* EmulatedMemory::region_of(ModuleAddress address, std::size_t size) const {
  for (const Region& r : regions_) {
    const ModuleAddress first = r.lent != 0 ? r.lent : r.begin;
    if (address >= first && address < r.end && size <= r.end - address) return &r;
  }
  return nullptr;
}

ModuleMemory::Span EmulatedMemory::span_of(ModuleAddress address, std::size_t size) const {
  const Region* r = region_of(address, size);
  if (r == nullptr) return {};
  const ModuleAddress first = r->lent != 0 ? r->lent : r->begin;
  // The host pointer is moved by the same slack as the start address, so both name the same byte.
  return {first, r->end, r->host + (first - r->begin), r->writable};
}

bool EmulatedMemory::is_code(ModuleAddress address) const {
  const Region* r = region_of(address, 1);
  return r != nullptr && r->executable;
}

bool EmulatedMemory::is_writable(ModuleAddress address, std::size_t size) const {
  const Region* r = region_of(address, size);
  return r != nullptr && r->writable;
}

PointerWord EmulatedMemory::pointer_at(ModuleAddress address) const {
  PointerWord word;
  // A module pointer is 4 bytes, not the host's 8, and is widened once read.
  std::uint32_t value = 0;
  if (!read(address, &value, sizeof value)) word.problem = "lies outside the module's image";
  word.target = value;
  return word;
}

std::string EmulatedMemory::what_lies_at(ModuleAddress address) const {
  // A guarded byte lies inside its region, so without this test the loop below would give the
  // buffer's plain name instead of its end.
  if (access_.into_guard && address == access_.address)
    for (const Region& r : regions_)
      if (address >= r.begin && address < r.end) return "the end of " + r.name;
  for (const Region& r : regions_) {
    if (address >= r.begin && address < r.end) return r.name;
    if (r.lent != 0 && address >= r.end && address < r.end + emulated::kPage) return "the end of " + r.name;
  }
  // The page below the stack is named separately, since a stack that has grown too far runs into
  // it first.
  if (address + emulated::kPage >= emulated::kStackBase && address < emulated::kStackBase) return "the guard below its stack";
  return "memory that is not the module's";
}
