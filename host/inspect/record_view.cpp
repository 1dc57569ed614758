/*
 * Carries the parts of field access that need not be inline: raw bytes, pointer-sized words and
 * text. Each transfer goes through ModuleMemory, and a refused one becomes a RecordAccessError
 * carrying the field's name and address.
 */
#include "host/inspect/record_view.h"

#include <cstdio>
#include <cstring>

std::string address_text(ModuleAddress address) {
  // The longest text is 0x, 16 digits and the NUL, 19 bytes in all.
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
  return text;
}

void RecordView::fail_read(ModuleAddress address, const char* what) {
  throw RecordAccessError(std::string(what) + " at " + address_text(address) + " lies outside the module's memory");
}

void RecordView::fail_write(ModuleAddress address, const char* what) {
  throw RecordAccessError(std::string(what) + " at " + address_text(address) + " lies outside the module's writable data");
}

void RecordView::read_bytes(ModuleAddress address, void* out, std::size_t size, const char* what) const {
  if (!memory_->read(address, out, size)) fail_read(address, what);
}

void RecordView::write_bytes(ModuleAddress address, const void* in, std::size_t size, const char* what) const {
  if (!memory_->write(address, in, size)) fail_write(address, what);
}

std::uint64_t RecordView::host_word(const Field& field, std::size_t index) const {
  std::uint64_t value = 0;  // little-endian: a 4-byte word fills the low half
  read_bytes(address_of(field, index), &value, pointer_size(), field.name);
  return value;
}

// Only the low pointer_size() bytes are written, so in a 4-byte layout 0x100000005 is stored as 5.
void RecordView::set_host_word(const Field& field, std::uint64_t value, std::size_t index) const {
  write_bytes(address_of(field, index), &value, pointer_size(), field.name);
}

std::string RecordView::text(const Field& field) const {
  std::string characters(field.count, '\0');
  read_bytes(address_of(field), characters.data(), characters.size(), field.name);
  // Characters that fill the whole field need no NUL: strnlen then stops at the field's count.
  characters.resize(strnlen(characters.data(), characters.size()));
  return characters;
}
