/*
 * Describes the element records twice: as constexpr tables giving each field's name, kind and
 * offset for 4-byte and 8-byte pointers, and as packed structs that code fills and reads. The pin
 * after a struct ties it to its table, so a member added, moved or resized in one must change in
 * the other. Element structs begin with an ElementBase, whose kind tells which struct to cast to
 * and whose child list makes the tree. Needles, strings, icons and sprite groups embed a
 * VariableBinding, so a change to its size shifts the fields after it here too.
 */
#pragma once
// Element records: the tree a gauge hands to the host. Every element record
// starts with an ElementBase; the host reads the kind and casts.
#include <cstdint>

#include "frame/module_records.h"

// Declared early because ElementBase holds a pointer to it and is defined first.
struct FailureEntry;

using InputCallback = double(GAUGE_CALL*)(VariableBinding* input);
using ValueTransformCallback = double(GAUGE_CALL*)(double value);

// These numbers are stored in ElementBase::kind, so they are part of the record format. They have
// gaps at 3 and 5, which rules out using them as a dense array index. The fixed underlying type
// matches the 32-bit word in the record.
enum ElementKind : std::uint32_t {
  kStaticImageElement = 0,
  kNeedleElement = 1,
  kStringElement = 2,
  kIconElement = 4,
  kSpriteElement = 6,
};

// The 64-bit offsets differ only through the pointer-sized fields. Six of them (three host-owned
// words, the descriptor, the children and the failures) grow by 4 bytes each, so 60 bytes become
// 60 + 24 = 84.
inline constexpr struct ElementBaseLayoutTable {
  RecordSize size;
  // The initialiser names these fields in the order declared here, as C++ requires of designated
  // initialisers, so a new field goes in the same place in both lists.
  Field kind, bitmap_id, placement, host_owned_a, host_owned_b, anchor, descriptor, host_owned_c, children, failures,
      paint_flags, instrument_flags, zero;
} kElementBaseLayout{
    .size = {.name = "element base", .bytes32 = 60, .bytes64 = 84},
    .kind = {.name = "kind", .kind = FieldKind::Word, .at32 = 0, .at64 = 0},
    .bitmap_id = {.name = "bitmap id", .kind = FieldKind::Signed, .at32 = 4, .at64 = 4},
    .placement = {.name = "placement", .kind = FieldKind::Point, .at32 = 8, .at64 = 8},
    .host_owned_a = {.name = "host-owned a", .kind = FieldKind::HostWord, .at32 = 16, .at64 = 16},
    .host_owned_b = {.name = "host-owned b", .kind = FieldKind::HostWord, .at32 = 20, .at64 = 24},
    .anchor = {.name = "anchor", .kind = FieldKind::Point, .at32 = 24, .at64 = 32},
    .descriptor = {.name = "owning descriptor", .kind = FieldKind::Pointer, .at32 = 32, .at64 = 40},
    .host_owned_c = {.name = "host-owned c", .kind = FieldKind::HostWord, .at32 = 36, .at64 = 48},
    .children = {.name = "child list", .kind = FieldKind::Pointer, .at32 = 40, .at64 = 56},
    .failures = {.name = "failure list", .kind = FieldKind::Pointer, .at32 = 44, .at64 = 64},
    .paint_flags = {.name = "paint flags", .kind = FieldKind::Bits, .at32 = 48, .at64 = 72},
    .instrument_flags = {.name = "instrument flags", .kind = FieldKind::Bits, .at32 = 52, .at64 = 76},
    .zero = {.name = "zero", .kind = FieldKind::Word, .at32 = 56, .at64 = 80},
};

// The base's 60 bytes, one word and four more make 60 + 4 + 16 = 80; with 8-byte pointers it is 84
// + 8 + 32 = 124. As 124 is no multiple of 8, the 64-bit size holds only under 4-byte packing.
inline constexpr struct StaticImageLayoutTable {
  RecordSize size;
  Field base, host_image_record, host_owned;
} kStaticImageLayout{
    .size = {.name = "static image element", .bytes32 = 80, .bytes64 = 124},
    .base = {.name = "element base", .kind = FieldKind::Record, .at32 = 0, .at64 = 0, .record = &kElementBaseLayout.size},
    .host_image_record = {.name = "host image record", .kind = FieldKind::HostWord, .at32 = 60, .at64 = 84},
    .host_owned = {.name = "host-owned", .kind = FieldKind::HostWord, .at32 = 64, .at64 = 92, .count = 4},
};

// Holds no pointer, so both targets share the same offsets and a scale table has a stride of 24
// bytes on either.
inline constexpr struct ScalePointLayoutTable {
  RecordSize size;
  Field dial, value, angle;
} kScalePointLayout{
    .size = {.name = "scale point", .bytes32 = 24, .bytes64 = 24},
    .dial = {.name = "dial point", .kind = FieldKind::Point, .at32 = 0, .at64 = 0},
    .value = {.name = "value", .kind = FieldKind::Double, .at32 = 8, .at64 = 8},
    .angle = {.name = "angle", .kind = FieldKind::Double, .at32 = 16, .at64 = 16},
};

// Offsets run on without gaps: on 32-bit the input starts at 60, right after the base, and takes
// 28 bytes, which puts the input callback at 88. The 25 running-state words fill the rest, 124 +
// 100 = 224, or 168 + 200 = 368 with 8-byte words.
inline constexpr struct NeedleLayoutTable {
  RecordSize size;
  Field base, input, input_callback, transform_callback, zero, auxiliary, scale, scale_length, turn_rate_limit,
      host_owned;
} kNeedleLayout{
    .size = {.name = "needle element", .bytes32 = 224, .bytes64 = 368},
    .base = {.name = "element base", .kind = FieldKind::Record, .at32 = 0, .at64 = 0, .record = &kElementBaseLayout.size},
    .input = {.name = "input variable", .kind = FieldKind::Record, .at32 = 60, .at64 = 84, .record = &kVariableLayout.size},
    .input_callback = {.name = "input callback", .kind = FieldKind::Code, .at32 = 88, .at64 = 120},
    .transform_callback = {.name = "value transform callback", .kind = FieldKind::Code, .at32 = 92, .at64 = 128},
    .zero = {.name = "zero words", .kind = FieldKind::Word, .at32 = 96, .at64 = 136, .count = 2},
    .auxiliary = {.name = "auxiliary point", .kind = FieldKind::Point, .at32 = 104, .at64 = 144},
    .scale = {.name = "scale table", .kind = FieldKind::Pointer, .at32 = 112, .at64 = 152},
    .scale_length = {.name = "scale length", .kind = FieldKind::Word, .at32 = 116, .at64 = 160},
    .turn_rate_limit = {.name = "turn-rate limit", .kind = FieldKind::Signed, .at32 = 120, .at64 = 164},
    .host_owned = {.name = "running state", .kind = FieldKind::HostWord, .at32 = 124, .at64 = 168, .count = 25},
};

// Three plain words with no pointer, hence 12 bytes on both targets.
inline constexpr struct FailureLayoutTable {
  RecordSize size;
  Field system, response, zero;
} kFailureLayout{
    .size = {.name = "failure entry", .bytes32 = 12, .bytes64 = 12},
    .system = {.name = "system", .kind = FieldKind::Word, .at32 = 0, .at64 = 0},
    .response = {.name = "response", .kind = FieldKind::Word, .at32 = 4, .at64 = 4},
    .zero = {.name = "zero", .kind = FieldKind::Word, .at32 = 8, .at64 = 8},
};

// Used three times inside a sprite, so its size is also the distance between the sprite's groups.
// On 64-bit the factor lies at 36 + 8 = 44, which a double reaches only because of the packing.
inline constexpr struct SpriteGroupLayoutTable {
  RecordSize size;
  Field input, input_callback, factor;
} kSpriteGroupLayout{
    .size = {.name = "sprite group", .bytes32 = 40, .bytes64 = 52},
    .input = {.name = "input variable", .kind = FieldKind::Record, .at32 = 0, .at64 = 0, .record = &kVariableLayout.size},
    .input_callback = {.name = "input callback", .kind = FieldKind::Code, .at32 = 28, .at64 = 36},
    .factor = {.name = "factor", .kind = FieldKind::Double, .at32 = 32, .at64 = 44},
};

// The three groups follow one another: 60, 100 and 140 at 40 bytes apiece, or 84, 136 and 188 at
// 52. A change to the group's size therefore moves everything from the vertical group on.
inline constexpr struct SpriteLayoutTable {
  RecordSize size;
  Field base, horizontal, vertical, turn, magnification_x, magnification_y, window_reference, host_owned;
} kSpriteLayout{
    .size = {.name = "sprite element", .bytes32 = 320, .bytes64 = 504},
    .base = {.name = "element base", .kind = FieldKind::Record, .at32 = 0, .at64 = 0, .record = &kElementBaseLayout.size},
    .horizontal = {.name = "horizontal group", .kind = FieldKind::Record, .at32 = 60, .at64 = 84,
                   .record = &kSpriteGroupLayout.size},
    .vertical = {.name = "vertical group", .kind = FieldKind::Record, .at32 = 100, .at64 = 136,
                 .record = &kSpriteGroupLayout.size},
    .turn = {.name = "turn group", .kind = FieldKind::Record, .at32 = 140, .at64 = 188, .record = &kSpriteGroupLayout.size},
    .magnification_x = {.name = "magnification x", .kind = FieldKind::Float, .at32 = 180, .at64 = 240},
    .magnification_y = {.name = "magnification y", .kind = FieldKind::Float, .at32 = 184, .at64 = 244},
    .window_reference = {.name = "window reference point", .kind = FieldKind::Point, .at32 = 188, .at64 = 248},
    .host_owned = {.name = "running state", .kind = FieldKind::HostWord, .at32 = 196, .at64 = 256, .count = 31},
};

// The counted runs of zero words hold later fields in place: 23 words from 88 take 92 bytes and
// put the transform callback at 180. From the box width on, no field depends on pointer size, so
// the 64-bit offsets stay 44 above the 32-bit ones to the end.
inline constexpr struct StringLayoutTable {
  RecordSize size;
  Field base, input, zero_a, transform_callback, text_buffer, host_owned, box_width, box_height, zero_b, ink_colour,
      paper_colour, accent_colour, zero_c, typeface, typeface_weight, character_set, layout_flags, character_count,
      zero_d;
} kStringLayout{
    .size = {.name = "string element", .bytes32 = 312, .bytes64 = 356},
    .base = {.name = "element base", .kind = FieldKind::Record, .at32 = 0, .at64 = 0, .record = &kElementBaseLayout.size},
    .input = {.name = "input variable", .kind = FieldKind::Record, .at32 = 60, .at64 = 84, .record = &kVariableLayout.size},
    .zero_a = {.name = "zero a", .kind = FieldKind::Word, .at32 = 88, .at64 = 120, .count = 23},
    .transform_callback = {.name = "value transform callback", .kind = FieldKind::Code, .at32 = 180, .at64 = 212},
    .text_buffer = {.name = "text buffer", .kind = FieldKind::HostWord, .at32 = 184, .at64 = 220},
    .host_owned = {.name = "host-owned", .kind = FieldKind::HostWord, .at32 = 188, .at64 = 228},
    .box_width = {.name = "box width", .kind = FieldKind::Signed, .at32 = 192, .at64 = 236},
    .box_height = {.name = "box height", .kind = FieldKind::Signed, .at32 = 196, .at64 = 240},
    .zero_b = {.name = "zero b", .kind = FieldKind::Word, .at32 = 200, .at64 = 244, .count = 2},
    .ink_colour = {.name = "ink colour", .kind = FieldKind::Bits, .at32 = 208, .at64 = 252},
    .paper_colour = {.name = "paper colour", .kind = FieldKind::Bits, .at32 = 212, .at64 = 256},
    .accent_colour = {.name = "accent colour", .kind = FieldKind::Bits, .at32 = 216, .at64 = 260},
    .zero_c = {.name = "zero c", .kind = FieldKind::Word, .at32 = 220, .at64 = 264, .count = 7},
    .typeface = {.name = "typeface", .kind = FieldKind::Text, .at32 = 248, .at64 = 292, .count = 32},
    .typeface_weight = {.name = "typeface weight", .kind = FieldKind::Word, .at32 = 280, .at64 = 324},
    .character_set = {.name = "character set", .kind = FieldKind::Word, .at32 = 284, .at64 = 328},
    .layout_flags = {.name = "layout flags", .kind = FieldKind::Bits, .at32 = 288, .at64 = 332},
    .character_count = {.name = "character count", .kind = FieldKind::Word, .at32 = 292, .at64 = 336},
    .zero_d = {.name = "zero d", .kind = FieldKind::Word, .at32 = 296, .at64 = 340, .count = 4},
};

// The five zero words after the callback bring the picture count to 92 + 20 = 112, or 128 + 20 =
// 148 on 64-bit.
inline constexpr struct IconLayoutTable {
  RecordSize size;
  Field base, input, input_callback, zero_a, picture_count, zero_b;
} kIconLayout{
    .size = {.name = "icon element", .bytes32 = 136, .bytes64 = 172},
    .base = {.name = "element base", .kind = FieldKind::Record, .at32 = 0, .at64 = 0, .record = &kElementBaseLayout.size},
    .input = {.name = "input variable", .kind = FieldKind::Record, .at32 = 60, .at64 = 84, .record = &kVariableLayout.size},
    .input_callback = {.name = "input callback", .kind = FieldKind::Code, .at32 = 88, .at64 = 120},
    .zero_a = {.name = "zero a", .kind = FieldKind::Word, .at32 = 92, .at64 = 128, .count = 5},
    .picture_count = {.name = "picture count", .kind = FieldKind::Word, .at32 = 112, .at64 = 148},
    .zero_b = {.name = "zero b", .kind = FieldKind::Word, .at32 = 116, .at64 = 152, .count = 5},
};

#pragma pack(push, 4)

// Signed, so a point may lie left of or above its origin.
struct PixelPoint {
  std::int32_t x;
  std::int32_t y;
};
// PixelPoint has no layout table of its own, so its size is checked against the width of a Point
// field; the scale table's dial serves as the sample.
static_assert(sizeof(PixelPoint) == kScalePointLayout.dial.width(sizeof(void*)), "size of PixelPoint");

// Must stay the first member of every element struct: at offset 0 a pointer to the base and one to
// the whole element hold the same address, which is what makes the cast by kind work.
struct ElementBase {
  std::uint32_t kind;
  std::int32_t bitmap_id;  // -1: no bitmap
  PixelPoint placement;    // gauge frame, shared by every element of the tree
  // Host words are uintptr_t rather than a fixed 32-bit type, so their width follows the target's
  // pointers as the table expects.
  std::uintptr_t host_owned_a;
  std::uintptr_t host_owned_b;
  PixelPoint anchor;  // point of the element's own bitmap put at the placement
  GaugeDescriptor* descriptor;
  std::uintptr_t host_owned_c;
  // A pointer to an array of pointers, so children of different kinds and sizes can share one
  // list.
  ElementBase** children;  // null-terminated, or null
  FailureEntry* failures;  // ended by an all-zero entry, or null
  std::uint32_t paint_flags;
  std::uint32_t instrument_flags;
  std::uint32_t zero;
};
// The members are listed under the same names and in the same order as in the table, so a new one
// is added in three places: table, struct and pin.
FRAME_PIN_RECORD(ElementBase, kElementBaseLayout, kind, bitmap_id, placement, host_owned_a, host_owned_b, anchor,
                 descriptor, host_owned_c, children, failures, paint_flags, instrument_flags, zero);

struct StaticImageElement {
  ElementBase base;
  std::uintptr_t host_image_record;  // set by host_install_elements; gauge_install reads it
  // The count is in words, not bytes: 16 bytes on 32-bit and 32 on 64-bit.
  std::uintptr_t host_owned[4];
};
FRAME_PIN_RECORD(StaticImageElement, kStaticImageLayout, base, host_image_record, host_owned);

// Pairs a value with a point on the dial rather than with an angle; the angle's room is kept in
// the record for the host to fill.
struct ScalePoint {
  PixelPoint dial;  // where the needle points at this value
  double value;
  double angle;  // host-owned
};
FRAME_PIN_RECORD(ScalePoint, kScalePointLayout, dial, value, angle);

struct NeedleElement {
  ElementBase base;
  VariableBinding input;
  // Receives the whole binding, so it can read the id as well as the current value; the transform
  // callback below is handed a bare double.
  InputCallback input_callback;
  ValueTransformCallback transform_callback;
  std::uint32_t zero[2];
  PixelPoint auxiliary;
  ScalePoint* scale;
  // The scale's length travels beside its pointer, unlike the child and failure lists, which end
  // with a marker. It has to be kept in step with the array.
  std::uint32_t scale_length;
  std::int32_t turn_rate_limit;  // degrees per update, 0 for none
  std::uintptr_t host_owned[25];
};
FRAME_PIN_RECORD(NeedleElement, kNeedleLayout, base, input, input_callback, transform_callback, zero, auxiliary, scale,
                 scale_length, turn_rate_limit, host_owned);

// Since an entry of three zero words ends the list, a real entry needs a nonzero system or
// response; the last word being zero does not end it.
struct FailureEntry {
  std::uint32_t system;
  std::uint32_t response;
  std::uint32_t zero;
};
FRAME_PIN_RECORD(FailureEntry, kFailureLayout, system, response, zero);

// One of a sprite's three drivers: shift across, shift up and down, turn.
struct SpriteGroup {
  // Held by value, so a sprite carries three separate bindings and each movement can follow its
  // own variable.
  VariableBinding input;
  InputCallback input_callback;
  double factor;
};
FRAME_PIN_RECORD(SpriteGroup, kSpriteGroupLayout, input, input_callback, factor);

// A texture seen through a window bitmap whose id is the texture's plus 3.
struct SpriteElement {
  // By the rule above, a texture numbered 0x2000 has its window at 0x2003, and one numbered 0x3000
  // has it at 0x3003. Only the texture's id is stored, in the base.
  ElementBase base;
  SpriteGroup horizontal;
  SpriteGroup vertical;
  SpriteGroup turn;
  // Single precision, 4 bytes each, unlike the double factors in the groups; widening them would
  // shift the rest of the record.
  float magnification_x;
  float magnification_y;
  PixelPoint window_reference;
  std::uintptr_t host_owned[31];
};
FRAME_PIN_RECORD(SpriteElement, kSpriteLayout, base, horizontal, vertical, turn, magnification_x, magnification_y,
                 window_reference, host_owned);

// A text readout. Colours are Windows colour values (0x00BBGGRR).
struct StringElement {
  ElementBase base;
  VariableBinding input;
  // Keeps the transform callback at its pinned offset; the string has no input callback among its
  // members.
  std::uint32_t zero_a[23];
  ValueTransformCallback transform_callback;
  // Listed in the table as a host word, which has the same width as this pointer.
  char* text_buffer;  // host-owned; the host points it at the element's text
  std::uintptr_t host_owned;
  std::int32_t box_width;
  std::int32_t box_height;
  std::uint32_t zero_b[2];
  // Red is the lowest byte: 0x000000FF is pure red and 0x00FF0000 pure blue, the reverse of the
  // usual RRGGBB order.
  std::uint32_t ink_colour;
  std::uint32_t paper_colour;
  std::uint32_t accent_colour;
  std::uint32_t zero_c[7];
  // The characters lie in the record itself, not behind a pointer, so they take 32 bytes on both
  // targets.
  char typeface[32];
  std::uint32_t typeface_weight;
  std::uint32_t character_set;
  std::uint32_t layout_flags;
  std::uint32_t character_count;
  std::uint32_t zero_d[4];
};
FRAME_PIN_RECORD(StringElement, kStringLayout, base, input, zero_a, transform_callback, text_buffer, host_owned,
                 box_width, box_height, zero_b, ink_colour, paper_colour, accent_colour, zero_c, typeface,
                 typeface_weight, character_set, layout_flags, character_count, zero_d);

// Pictures step by 3 from the base's bitmap id; the callback picks one.
struct IconElement {
  ElementBase base;
  VariableBinding input;
  InputCallback input_callback;
  std::uint32_t zero_a[5];
  // With a base id of 0x2000 and a count of 3, the pictures are 0x2000, 0x2003 and 0x2006.
  std::uint32_t picture_count;
  std::uint32_t zero_b[5];
};
FRAME_PIN_RECORD(IconElement, kIconLayout, base, input, input_callback, zero_a, picture_count, zero_b);

#pragma pack(pop)
