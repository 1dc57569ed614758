#pragma once
// Element records: the tree a gauge hands to the host. Every element record
// starts with an ElementBase; the host reads the kind and casts.
#include <cstdint>

#include "frame/module_records.h"

struct FailureEntry;

using InputCallback = double(GAUGE_CALL*)(VariableBinding* input);
using ValueTransformCallback = double(GAUGE_CALL*)(double value);

enum ElementKind : std::uint32_t {
  kStaticImageElement = 0,
  kNeedleElement = 1,
  kStringElement = 2,
  kIconElement = 4,
  kSpriteElement = 6,
};

#pragma pack(push, 4)

struct PixelPoint {
  std::int32_t x;
  std::int32_t y;
};
FRAME_PIN_SIZE(PixelPoint, 8, 8);

struct ElementBase {
  std::uint32_t kind;
  std::int32_t bitmap_id;  // -1: no bitmap
  PixelPoint placement;    // gauge frame, shared by every element of the tree
  std::uintptr_t host_owned_a;
  std::uintptr_t host_owned_b;
  PixelPoint anchor;  // point of the element's own bitmap put at the placement
  GaugeDescriptor* descriptor;
  std::uintptr_t host_owned_c;
  ElementBase** children;  // null-terminated, or null
  FailureEntry* failures;  // ended by an all-zero entry, or null
  std::uint32_t paint_flags;
  std::uint32_t instrument_flags;
  std::uint32_t zero;
};
FRAME_PIN_SIZE(ElementBase, 60, 84);
FRAME_PIN_OFFSET(ElementBase, kind, 0, 0);
FRAME_PIN_OFFSET(ElementBase, bitmap_id, 4, 4);
FRAME_PIN_OFFSET(ElementBase, placement, 8, 8);
FRAME_PIN_OFFSET(ElementBase, host_owned_a, 16, 16);
FRAME_PIN_OFFSET(ElementBase, host_owned_b, 20, 24);
FRAME_PIN_OFFSET(ElementBase, anchor, 24, 32);
FRAME_PIN_OFFSET(ElementBase, descriptor, 32, 40);
FRAME_PIN_OFFSET(ElementBase, host_owned_c, 36, 48);
FRAME_PIN_OFFSET(ElementBase, children, 40, 56);
FRAME_PIN_OFFSET(ElementBase, failures, 44, 64);
FRAME_PIN_OFFSET(ElementBase, paint_flags, 48, 72);
FRAME_PIN_OFFSET(ElementBase, instrument_flags, 52, 76);
FRAME_PIN_OFFSET(ElementBase, zero, 56, 80);

struct StaticImageElement {
  ElementBase base;
  std::uintptr_t host_image_record;  // set by host_install_elements; gauge_install reads it
  std::uintptr_t host_owned[4];
};
FRAME_PIN_SIZE(StaticImageElement, 80, 124);
FRAME_PIN_OFFSET(StaticImageElement, host_image_record, 60, 84);
FRAME_PIN_OFFSET(StaticImageElement, host_owned, 64, 92);

struct ScalePoint {
  PixelPoint dial;  // where the needle points at this value
  double value;
  double angle;  // host-owned
};
FRAME_PIN_SIZE(ScalePoint, 24, 24);
FRAME_PIN_OFFSET(ScalePoint, dial, 0, 0);
FRAME_PIN_OFFSET(ScalePoint, value, 8, 8);
FRAME_PIN_OFFSET(ScalePoint, angle, 16, 16);

struct NeedleElement {
  ElementBase base;
  VariableBinding input;
  InputCallback input_callback;
  ValueTransformCallback transform_callback;
  std::uint32_t zero[2];
  PixelPoint auxiliary;
  ScalePoint* scale;
  std::uint32_t scale_length;
  std::int32_t turn_rate_limit;  // degrees per update, 0 for none
  std::uintptr_t host_owned[25];
};
FRAME_PIN_SIZE(NeedleElement, 224, 368);
FRAME_PIN_OFFSET(NeedleElement, input, 60, 84);
FRAME_PIN_OFFSET(NeedleElement, input_callback, 88, 120);
FRAME_PIN_OFFSET(NeedleElement, transform_callback, 92, 128);
FRAME_PIN_OFFSET(NeedleElement, zero, 96, 136);
FRAME_PIN_OFFSET(NeedleElement, auxiliary, 104, 144);
FRAME_PIN_OFFSET(NeedleElement, scale, 112, 152);
FRAME_PIN_OFFSET(NeedleElement, scale_length, 116, 160);
FRAME_PIN_OFFSET(NeedleElement, turn_rate_limit, 120, 164);
FRAME_PIN_OFFSET(NeedleElement, host_owned, 124, 168);

struct FailureEntry {
  std::uint32_t system;
  std::uint32_t response;
  std::uint32_t zero;
};
FRAME_PIN_SIZE(FailureEntry, 12, 12);
FRAME_PIN_OFFSET(FailureEntry, system, 0, 0);
FRAME_PIN_OFFSET(FailureEntry, response, 4, 4);
FRAME_PIN_OFFSET(FailureEntry, zero, 8, 8);

// One of a sprite's three drivers: shift across, shift up and down, turn.
struct SpriteGroup {
  VariableBinding input;
  InputCallback input_callback;
  double factor;
};
FRAME_PIN_SIZE(SpriteGroup, 40, 52);
FRAME_PIN_OFFSET(SpriteGroup, input, 0, 0);
FRAME_PIN_OFFSET(SpriteGroup, input_callback, 28, 36);
FRAME_PIN_OFFSET(SpriteGroup, factor, 32, 44);

// A texture seen through a window bitmap whose id is the texture's plus 3.
struct SpriteElement {
  ElementBase base;
  SpriteGroup horizontal;
  SpriteGroup vertical;
  SpriteGroup turn;
  float magnification_x;
  float magnification_y;
  PixelPoint window_reference;
  std::uintptr_t host_owned[31];
};
FRAME_PIN_SIZE(SpriteElement, 320, 504);
FRAME_PIN_OFFSET(SpriteElement, horizontal, 60, 84);
FRAME_PIN_OFFSET(SpriteElement, vertical, 100, 136);
FRAME_PIN_OFFSET(SpriteElement, turn, 140, 188);
FRAME_PIN_OFFSET(SpriteElement, magnification_x, 180, 240);
FRAME_PIN_OFFSET(SpriteElement, magnification_y, 184, 244);
FRAME_PIN_OFFSET(SpriteElement, window_reference, 188, 248);
FRAME_PIN_OFFSET(SpriteElement, host_owned, 196, 256);

// A text readout. Colours are Windows colour values (0x00BBGGRR).
struct StringElement {
  ElementBase base;
  VariableBinding input;
  std::uint32_t zero_a[23];
  ValueTransformCallback transform_callback;
  char* text_buffer;  // host-owned; the host points it at the element's text
  std::uintptr_t host_owned;
  std::int32_t box_width;
  std::int32_t box_height;
  std::uint32_t zero_b[2];
  std::uint32_t ink_colour;
  std::uint32_t paper_colour;
  std::uint32_t accent_colour;
  std::uint32_t zero_c[7];
  char typeface[32];
  std::uint32_t typeface_weight;
  std::uint32_t character_set;
  std::uint32_t layout_flags;
  std::uint32_t character_count;
  std::uint32_t zero_d[4];
};
FRAME_PIN_SIZE(StringElement, 312, 356);
FRAME_PIN_OFFSET(StringElement, input, 60, 84);
FRAME_PIN_OFFSET(StringElement, zero_a, 88, 120);
FRAME_PIN_OFFSET(StringElement, transform_callback, 180, 212);
FRAME_PIN_OFFSET(StringElement, text_buffer, 184, 220);
FRAME_PIN_OFFSET(StringElement, host_owned, 188, 228);
FRAME_PIN_OFFSET(StringElement, box_width, 192, 236);
FRAME_PIN_OFFSET(StringElement, box_height, 196, 240);
FRAME_PIN_OFFSET(StringElement, zero_b, 200, 244);
FRAME_PIN_OFFSET(StringElement, ink_colour, 208, 252);
FRAME_PIN_OFFSET(StringElement, paper_colour, 212, 256);
FRAME_PIN_OFFSET(StringElement, accent_colour, 216, 260);
FRAME_PIN_OFFSET(StringElement, zero_c, 220, 264);
FRAME_PIN_OFFSET(StringElement, typeface, 248, 292);
FRAME_PIN_OFFSET(StringElement, typeface_weight, 280, 324);
FRAME_PIN_OFFSET(StringElement, character_set, 284, 328);
FRAME_PIN_OFFSET(StringElement, layout_flags, 288, 332);
FRAME_PIN_OFFSET(StringElement, character_count, 292, 336);
FRAME_PIN_OFFSET(StringElement, zero_d, 296, 340);

// Pictures step by 3 from the base's bitmap id; the callback picks one.
struct IconElement {
  ElementBase base;
  VariableBinding input;
  InputCallback input_callback;
  std::uint32_t zero_a[5];
  std::uint32_t picture_count;
  std::uint32_t zero_b[5];
};
FRAME_PIN_SIZE(IconElement, 136, 172);
FRAME_PIN_OFFSET(IconElement, input, 60, 84);
FRAME_PIN_OFFSET(IconElement, input_callback, 88, 120);
FRAME_PIN_OFFSET(IconElement, zero_a, 92, 128);
FRAME_PIN_OFFSET(IconElement, picture_count, 112, 148);
FRAME_PIN_OFFSET(IconElement, zero_b, 116, 152);

#pragma pack(pop)
