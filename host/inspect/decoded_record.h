#pragma once
// A record as the decoder read it from a module: its layout (one of the frame's,
// frame/record_layouts.h, which outlive it), where it lay, and
// its bytes in the module's layout, with every pointer and code item holding
// the address it points at as the loader leaves it (0 for null). Fields are
// read by their kind, as RecordView reads them from a module's memory; a walk
// over layout().fields reaches every field.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/record_layouts.h"
#include "host/inspect/field_reads.h"
#include "host/inspect/module_memory.h"

class DecodedRecord : public FieldReads<DecodedRecord> {
 public:
  DecodedRecord() = default;
  DecodedRecord(const RecordLayout& layout, ModuleAddress address, std::size_t pointer_size,
                std::vector<std::uint8_t> bytes);

  const RecordLayout& layout() const { return *layout_; }
  ModuleAddress address() const { return address_; }
  std::size_t pointer_size() const { return pointer_size_; }

  // Fixed characters up to the first NUL.
  std::string text(const Field& field) const;
  // A pointer, code or host-owned word, widened; host-owned bytes, up to eight of them.
  std::uint64_t address(const Field& field, std::size_t index = 0) const;
  // Every byte of the field, all its items, is zero.
  bool is_zero(const Field& field) const;
  // An embedded record, or item `index` of an array of them.
  DecodedRecord record(const Field& field, std::size_t index = 0) const;

  // Where item `index` of a field lies in the module.
  ModuleAddress address_of(const Field& field, std::size_t index = 0) const {
    return address_ + offset_of(field, index);
  }

 private:
  friend class FieldReads<DecodedRecord>;
  std::size_t offset_of(const Field& field, std::size_t index) const;
  template <typename T>
  T get(const Field& field, std::size_t index) const {
    T value{};
    read(field, index, &value, sizeof value);
    return value;
  }
  // Throws std::out_of_range for an item the record does not hold.
  void read(const Field& field, std::size_t index, void* out, std::size_t size) const;

  const RecordLayout* layout_ = nullptr;
  ModuleAddress address_ = 0;
  std::size_t pointer_size_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// Reads the record at an address of the module's memory. Every pointer and
// code item is read as the loader leaves it; one the loader would not relocate,
// or a code item that is neither null nor in the module's code, is handed to
// `refuse` with the field's name (qualified by the records it lies in, "horizontal
// group input callback") and the problem ("points outside the module's code"),
// and refuse throws. Throws RecordAccessError when the record does not lie
// wholly in the memory.
using PointerRefusal = std::function<void(const std::string& field, const std::string& problem)>;
DecodedRecord read_record(const ModuleMemory& memory, ModuleAddress address, const RecordLayout& layout,
                          const PointerRefusal& refuse);
