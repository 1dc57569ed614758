#pragma once
// One description of every record: each field's name, where it lies in the
// 32-bit layout (the simulator's modules) and in the 64-bit one (native and
// 64-bit Windows modules), and what it is. The structs beside each table are
// pinned against it at compile time, in every build, so the two cannot drift;
// the host reads the records of any module, whatever its pointer width, by the
// same tables, and walks them field by field (RecordFields below).
#include <cstddef>
#include <cstdint>
#include <span>

enum class FieldKind : std::uint8_t {
  Word,       // 32-bit unsigned integer: an id, a count
  Signed,     // 32-bit signed integer: a bitmap id that may be -1, a size, a limit
  Bits,       // 32-bit word of flags, or a Windows colour value
  Float,      // 32-bit IEEE float
  Double,     // 64-bit IEEE double, packed to 4 bytes like everything else
  Point,      // two signed words: x, y
  Box,        // four signed words: x, y, width, height
  Text,       // fixed characters, NUL-padded
  Pointer,    // a pointer to module data, pointer-sized
  Code,       // a pointer to a module routine, callback or handler, pointer-sized
  HostWord,   // host-owned, pointer-sized; zero in every module
  HostBytes,  // host-owned bytes of a fixed count; zero in every module
  Record,     // an embedded record, described by its own table
};

struct RecordSize {
  const char* name;
  std::uint16_t bytes32;
  std::uint16_t bytes64;

  constexpr std::size_t bytes(std::size_t pointer_size) const { return pointer_size == 4 ? bytes32 : bytes64; }
};

struct Field {
  const char* name;
  FieldKind kind;
  std::uint16_t at32;
  std::uint16_t at64;
  std::uint16_t count = 1;             // repeated items; characters or bytes for Text and HostBytes
  const RecordSize* record = nullptr;  // the embedded record, for Record fields

  constexpr std::size_t at(std::size_t pointer_size) const { return pointer_size == 4 ? at32 : at64; }

  // The width of one item; Text and HostBytes count bytes, so one item is a byte.
  constexpr std::size_t item_width(std::size_t pointer_size) const {
    switch (kind) {
      case FieldKind::Word:
      case FieldKind::Signed:
      case FieldKind::Bits:
      case FieldKind::Float: return 4;
      case FieldKind::Double:
      case FieldKind::Point: return 8;
      case FieldKind::Box: return 16;
      case FieldKind::Text:
      case FieldKind::HostBytes: return 1;
      case FieldKind::Pointer:
      case FieldKind::Code:
      case FieldKind::HostWord: return pointer_size;
      case FieldKind::Record: return record->bytes(pointer_size);
    }
    return 0;
  }
  constexpr std::size_t width(std::size_t pointer_size) const { return item_width(pointer_size) * count; }
};

// A record's table as a host walks it: its size entry and every field in order.
// FRAME_PIN_RECORD makes one for each record it pins, RecordFields<Struct>.
struct RecordLayout {
  const RecordSize* size;
  std::span<const Field* const> fields;

  constexpr std::size_t bytes(std::size_t pointer_size) const { return size->bytes(pointer_size); }
};

template <typename Record>
struct RecordFields;

template <typename Record>
constexpr RecordLayout record_layout_of() {
  return {&RecordFields<Record>::size, RecordFields<Record>::fields};
}

namespace record_layout {

// Every field starts where the one before it ends, and the last ends where the
// record does: the table leaves nothing of the record undescribed.
template <std::size_t N>
constexpr bool covers(const Field (&fields)[N], const RecordSize& size, std::size_t pointer_size) {
  std::size_t end = 0;
  for (const Field& f : fields) {
    if (f.at(pointer_size) != end) return false;
    end += f.width(pointer_size);
  }
  return end == size.bytes(pointer_size);
}

template <std::size_t N>
constexpr bool covers_both(const Field (&fields)[N], const RecordSize& size) {
  return covers(fields, size, 4) && covers(fields, size, 8);
}

}  // namespace record_layout

// FRAME_PIN_RECORD(Struct, layout, field...): pins the struct's size and every
// field's offset and width to the table for this build's pointer width, checks
// that the listed fields cover the record in both layouts, and lists them in
// order as RecordFields<Struct> for a host to walk.
#define FRAME_PIN_FIELD_(Record, layout, field)                                                           \
  static_assert(offsetof(Record, field) == layout.field.at(sizeof(void*)), "offset of " #Record "::" #field); \
  static_assert(sizeof(Record::field) == layout.field.width(sizeof(void*)), "width of " #Record "::" #field);

#define FRAME_PIN_RECORD(Record, layout, ...)                                                                \
  static_assert(sizeof(Record) == layout.size.bytes(sizeof(void*)), "size of " #Record);                     \
  FRAME_FOR_EACH_(FRAME_PIN_FIELD_, Record, layout, __VA_ARGS__)                                             \
  static_assert(record_layout::covers_both(FRAME_FIELDS_OF_(layout, __VA_ARGS__), layout.size),                \
                "the layout table of " #Record " leaves a gap or overlaps");                                 \
  template <>                                                                                                \
  struct RecordFields<Record> {                                                                              \
    static constexpr const RecordSize& size = layout.size;                                                   \
    static constexpr const Field* fields[] = {FRAME_FOR_EACH_(FRAME_FIELD_POINTER_, layout, layout, __VA_ARGS__)}; \
  }

// The preprocessor's loop: applies a macro to every field name.
#define FRAME_PARENS_ ()
#define FRAME_EXPAND_(...) FRAME_EXPAND4_(FRAME_EXPAND4_(FRAME_EXPAND4_(FRAME_EXPAND4_(__VA_ARGS__))))
#define FRAME_EXPAND4_(...) FRAME_EXPAND3_(FRAME_EXPAND3_(FRAME_EXPAND3_(FRAME_EXPAND3_(__VA_ARGS__))))
#define FRAME_EXPAND3_(...) FRAME_EXPAND2_(FRAME_EXPAND2_(FRAME_EXPAND2_(FRAME_EXPAND2_(__VA_ARGS__))))
#define FRAME_EXPAND2_(...) __VA_ARGS__
#define FRAME_FOR_EACH_(macro, Record, layout, ...) \
  __VA_OPT__(FRAME_EXPAND_(FRAME_FOR_EACH_HELPER_(macro, Record, layout, __VA_ARGS__)))
#define FRAME_FOR_EACH_HELPER_(macro, Record, layout, field, ...) \
  macro(Record, layout, field) __VA_OPT__(FRAME_FOR_EACH_AGAIN_ FRAME_PARENS_(macro, Record, layout, __VA_ARGS__))
#define FRAME_FOR_EACH_AGAIN_() FRAME_FOR_EACH_HELPER_

#define FRAME_FIELD_OF_(unused, layout, field) layout.field,
#define FRAME_FIELD_POINTER_(unused, layout, field) &layout.field,
#define FRAME_FIELDS_OF_(layout, ...) {FRAME_FOR_EACH_(FRAME_FIELD_OF_, layout, layout, __VA_ARGS__)}
