/*
 * Copies one record out of a module's memory and answers field reads from that copy. read_record
 * fetches the raw bytes in one read, then resolve_pointers walks the layout, embedded records
 * included, and overwrites each pointer and code word with the address it ends up pointing at.
 * After that the field readers need no module memory: they go through read, which checks the
 * bounds.
 */
#include "host/inspect/decoded_record.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "host/inspect/record_view.h"

DecodedRecord::DecodedRecord(const RecordLayout& layout, ModuleAddress address, std::size_t pointer_size,
                             std::vector<std::uint8_t> bytes)
    : layout_(&layout), address_(address), pointer_size_(pointer_size), bytes_(std::move(bytes)) {}

std::size_t DecodedRecord::offset_of(const Field& field, std::size_t index) const {
  return field.at(pointer_size_) + index * field.item_width(pointer_size_);
}

void DecodedRecord::read(const Field& field, std::size_t index, void* out, std::size_t size) const {
  const std::size_t at = offset_of(field, index);
  // The index is checked as well as the bytes, because an index past the array could still land on
  // the next field. Subtracting only after at is known to fit keeps the sum from wrapping: 8 bytes
  // at 36 of a 40-byte record fail, as 8 > 4.
  if (index >= field.count || at > bytes_.size() || size > bytes_.size() - at)
    throw std::out_of_range(std::string(field.name) + " lies outside the decoded record");
  std::memcpy(out, bytes_.data() + at, size);
}

std::string DecodedRecord::text(const Field& field) const {
  std::string characters(field.count, '\0');
  read(field, 0, characters.data(), characters.size());
  // A field with no NUL keeps its full length: four bytes "ABCD" stay "ABCD", while "AB", NUL, "D"
  // becomes "AB".
  characters.resize(strnlen(characters.data(), characters.size()));
  return characters;
}

std::uint64_t DecodedRecord::address(const Field& field, std::size_t index) const {
  std::uint64_t value = 0;  // little-endian: a 4-byte word fills the low half
  // Host-owned bytes count single bytes, so they are read as one block from item 0 and index plays
  // no part.
  if (field.kind == FieldKind::HostBytes)
    read(field, 0, &value, std::min<std::size_t>(field.count, sizeof value));
  else if (field.item_width(pointer_size_) <= sizeof value)
    read(field, index, &value, field.item_width(pointer_size_));
  else
    throw std::invalid_argument(std::string(field.name) + " is wider than an address");
  return value;
}

bool DecodedRecord::is_zero(const Field& field) const {
  std::vector<std::uint8_t> bytes(field.width(pointer_size_));
  read(field, 0, bytes.data(), bytes.size());
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

DecodedRecord DecodedRecord::record(const Field& field, std::size_t index) const {
  const RecordLayout* layout = frame_record_layout(field.record);
  if (field.kind != FieldKind::Record || layout == nullptr)
    throw std::invalid_argument(std::string(field.name) + " is no embedded record");
  const std::size_t at = offset_of(field, index);
  // The embedded record's pointers were resolved in the outer copy, so its bytes can be cut out as
  // they are.
  std::vector<std::uint8_t> bytes(layout->bytes(pointer_size_));
  read(field, index, bytes.data(), bytes.size());
  return {*layout, address_ + at, pointer_size_, std::move(bytes)};
}

namespace {

// Puts every pointer and code item of a record, its embedded records' included,
// into its bytes as the loader leaves it.
void resolve_pointers(const ModuleMemory& memory, ModuleAddress address, const RecordLayout& layout,
                      std::uint8_t* bytes, const std::string& prefix, const PointerRefusal& refuse) {
  const std::size_t width = memory.pointer_size();
  for (const Field* field : layout.fields) {
    const std::string name = prefix + field->name;
    for (std::size_t i = 0; i < field->count; ++i) {
      // The module address and the buffer advance by the same offset, also through the recursion,
      // so bytes + at stays the copy of address + at. Item 2 of 8-byte pointers starting at 16
      // lies at 32.
      const std::size_t at = field->at(width) + i * field->item_width(width);
      if (field->kind == FieldKind::Record) {
        // A record's base, named as its record is, adds nothing to its fields' names.
        const std::string inner = field->name == std::string(field->record->name) ? prefix : name + " ";
        resolve_pointers(memory, address + at, *frame_record_layout(field->record), bytes + at, inner, refuse);
        continue;
      }
      if (field->kind != FieldKind::Pointer && field->kind != FieldKind::Code) continue;
      const PointerWord word = memory.pointer_at(address + at);
      // refuse has to throw: if it returned, the walk would go on and store this word's target.
      if (!word.problem.empty()) refuse(name, word.problem);
      if (field->kind == FieldKind::Code && word.target != 0 && !memory.is_code(word.target))
        refuse(name, "points outside the module's code");
      std::memcpy(bytes + at, &word.target, width);  // little-endian: the low half for a 4-byte word
    }
  }
}

}  // namespace

DecodedRecord read_record(const ModuleMemory& memory, ModuleAddress address, const RecordLayout& layout,
                          const PointerRefusal& refuse) {
  const std::size_t width = memory.pointer_size();
  std::vector<std::uint8_t> bytes(layout.bytes(width));
  // The whole record must be readable before any pointer is resolved, since resolve_pointers
  // writes into this buffer.
  if (!memory.read(address, bytes.data(), bytes.size()))
    throw RecordAccessError(std::string(layout.size->name) + " at " + address_text(address) +
                            " lies outside the module's memory");
  resolve_pointers(memory, address, layout, bytes.data(), "", refuse);
  return {layout, address, width, std::move(bytes)};
}
