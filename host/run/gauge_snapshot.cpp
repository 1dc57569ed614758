/*
 * Freezes what a host shows by copying its element states and the bytes of each element's record,
 * while the bitmaps are shared through a shared_ptr. The copies are keyed by module address, so a
 * RecordView works on them with unchanged addresses, and span_of finds the bytes behind each read.
 */
#include "host/run/gauge_snapshot.h"

#include "host/inspect/element_kinds.h"

GaugeSnapshot::GaugeSnapshot(const Host& host) : loaded_(host.loaded()), elements_(host.elements()) {
  // Without a loaded module the bitmaps stay null and the path empty; bitmap() checks for the
  // former.
  if (!loaded_) return;
  const LoadedModule& module = host.module();
  bitmaps_ = module.shared_bitmaps();
  path_ = module.path();
  const ModuleMemory& memory = module.memory();
  for (ElementState& state : elements_) {
    state.scale.clear();  // drawing reads no scale table
    const RecordLayout* layout = element_record_layout(state.kind);
    const std::size_t size = layout != nullptr ? layout->bytes(memory.pointer_size())
                                                : kElementBaseLayout.size.bytes(memory.pointer_size());
    records_.copy(memory, state.address, size);
  }
}

const Bitmap* GaugeSnapshot::bitmap(std::int32_t id) const {
  if (!bitmaps_) return nullptr;
  const auto found = bitmaps_->find(id);
  return found == bitmaps_->end() ? nullptr : &found->second;
}

GaugeSnapshot::RecordCopies& GaugeSnapshot::RecordCopies::operator=(const RecordCopies& other) {
  pointer_size_ = other.pointer_size_;
  copies_ = other.copies_;
  forget_span();  // the span kept points into the bytes just replaced
  return *this;
}

void GaugeSnapshot::RecordCopies::copy(const ModuleMemory& memory, ModuleAddress address, std::size_t size) {
  pointer_size_ = memory.pointer_size();
  std::vector<std::uint8_t> bytes(size);
  if (memory.read(address, bytes.data(), size)) copies_[address] = std::move(bytes);
}

ModuleMemory::Span GaugeSnapshot::RecordCopies::span_of(ModuleAddress address, std::size_t size) const {
  // Stepping back from the first copy beyond the address gives the one that starts at or before
  // it.
  auto found = copies_.upper_bound(address);
  if (found == copies_.begin()) return {};
  --found;
  const std::vector<std::uint8_t>& bytes = found->second;
  const ModuleAddress begin = found->first, end = begin + bytes.size();
  // Comparing size with the bytes left avoids an address + size that could wrap. In a 40-byte copy
  // at 1000, 8 bytes at 1032 fit and 8 at 1036 do not.
  if (address < begin || address >= end || size > end - address) return {};
  // The reads never write: the span is handed out const-cast, and never as writable.
  return {begin, end, const_cast<std::uint8_t*>(bytes.data()), false};
}
