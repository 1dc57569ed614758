#pragma once
// One record of a module, read and written field by field through the layout
// tables of frame/, in whichever layout the module's pointer width gives. The
// same view serves the record decoder, the loader's checks and the runtime.
// A field that does not lie in the module's memory (or, for a write, in its
// writable data) throws RecordAccessError; nothing is read past it.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "frame/element_records.h"
#include "frame/mouse_regions.h"
#include "host/inspect/field_reads.h"
#include "host/inspect/module_memory.h"

class RecordAccessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RecordView : public FieldReads<RecordView> {
 public:
  RecordView(const ModuleMemory& memory, ModuleAddress address) : memory_(&memory), address_(address) {}

  ModuleAddress address() const { return address_; }
  const ModuleMemory& memory() const { return *memory_; }
  std::size_t pointer_size() const { return memory_->pointer_size(); }

  // Where item `index` of a field lies in the module.
  ModuleAddress address_of(const Field& field, std::size_t index = 0) const {
    const std::size_t width = pointer_size();
    return address_ + field.at(width) + index * field.item_width(width);
  }
  // An embedded record, or the record item `index` of an array field.
  RecordView record(const Field& field, std::size_t index = 0) const { return {*memory_, address_of(field, index)}; }
  // The record at a distance of `index` records of `size` after this one (arrays of records).
  RecordView next(const RecordSize& size, std::size_t index) const {
    return {*memory_, address_ + index * size.bytes(pointer_size())};
  }

  // A pointer-sized host-owned word, widened.
  std::uint64_t host_word(const Field& field, std::size_t index = 0) const;
  // Fixed characters up to the first NUL.
  std::string text(const Field& field) const;
  // A pointer field as the loader leaves it; a word the loader would not
  // relocate, or one outside the memory, is reported in `problem`.
  PointerWord pointer(const Field& field, std::size_t index = 0) const {
    return memory_->pointer_at(address_of(field, index));
  }

  void set_word(const Field& field, std::uint32_t value, std::size_t index = 0) const { put(field, index, value); }
  void set_real(const Field& field, double value) const { put(field, 0, value); }
  // A pointer-sized word (a host-owned word or a host-set pointer), narrowed to the layout.
  void set_host_word(const Field& field, std::uint64_t value, std::size_t index = 0) const;

  // Reads size raw bytes at an address of the module; throws when they are not all there.
  void read_bytes(ModuleAddress address, void* out, std::size_t size, const char* what) const;

 private:
  friend class FieldReads<RecordView>;
  // Inline, with the size known: the runtime reads fields on its hot path.
  template <typename T>
  T get(const Field& field, std::size_t index) const {
    T value{};
    const ModuleAddress at = address_of(field, index);
    if (!memory_->read(at, &value, sizeof value)) fail_read(at, field.name);
    return value;
  }
  template <typename T>
  void put(const Field& field, std::size_t index, const T& value) const {
    const ModuleAddress at = address_of(field, index);
    if (!memory_->write(at, &value, sizeof value)) fail_write(at, field.name);
  }
  void write_bytes(ModuleAddress address, const void* in, std::size_t size, const char* what) const;
  [[noreturn]] static void fail_read(ModuleAddress address, const char* what);
  [[noreturn]] static void fail_write(ModuleAddress address, const char* what);

  const ModuleMemory* memory_;
  ModuleAddress address_;
};
