/*
 * Fixes how a mouse region lies in memory, so that a host of one pointer width can read the
 * regions of a module of another. The table gives each field's offset in both layouts, and
 * MouseRegion is pinned to it at compile time, so a field moved in one place alone stops the
 * build. A list is a run of these records closed by the end macros; each region carries either a
 * key event for the host to send or a handler to call.
 */
#pragma once
// Mouse regions: one static list per gauge, handed to the host in gauge_install.
#include <cstdint>

#include "frame/module_records.h"

using RegionHandler = std::uint32_t(GAUGE_CALL*)(std::uint32_t argument_a, std::uint32_t argument_b);

enum RegionKind : std::uint32_t {
  kRegionListEnd = 0,
  kRegionParent = 1,
  kRegionChild = 2,
  kRegionParentEnd = 3,
};

inline constexpr struct RegionLayoutTable {
  RecordSize size;
  Field kind, box, cursor, help_text, event_flags, key_event, handler, zero;
} kRegionLayout{
    .size = {.name = "mouse region", .bytes32 = 44, .bytes64 = 48},
    .kind = {.name = "kind", .kind = FieldKind::Word, .at32 = 0, .at64 = 0},
    .box = {.name = "box", .kind = FieldKind::Box, .at32 = 4, .at64 = 4},
    .cursor = {.name = "cursor", .kind = FieldKind::Signed, .at32 = 20, .at64 = 20},
    .help_text = {.name = "help text", .kind = FieldKind::Word, .at32 = 24, .at64 = 24},
    .event_flags = {.name = "event flags", .kind = FieldKind::Bits, .at32 = 28, .at64 = 28},
    .key_event = {.name = "key event", .kind = FieldKind::Word, .at32 = 32, .at64 = 32},
    .handler = {.name = "handler", .kind = FieldKind::Code, .at32 = 36, .at64 = 36},
    .zero = {.name = "zero", .kind = FieldKind::Word, .at32 = 40, .at64 = 44},
};

#pragma pack(push, 4)

struct PixelBox {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};
static_assert(sizeof(PixelBox) == kRegionLayout.box.width(sizeof(void*)), "size of PixelBox");

struct MouseRegion {
  std::uint32_t kind;
  PixelBox box;
  std::int32_t cursor;
  std::uint32_t help_text;
  std::uint32_t event_flags;
  std::uint32_t key_event;  // nonzero: the host sends it and no module code runs
  // Starts at 36 in both layouts. As 36 is no multiple of 8, the 4-byte packing is what keeps a
  // 64-bit pointer there; its 8 bytes then put zero at 44 and the end at 48.
  RegionHandler handler;
  std::uint32_t zero;
};
FRAME_PIN_RECORD(MouseRegion, kRegionLayout, kind, box, cursor, help_text, event_flags, key_event, handler, zero);

#pragma pack(pop)

// The closing records of a list: everything zero but the cursor code.
#define MOUSE_PARENT_END {.kind = kRegionParentEnd, .cursor = -1}
#define MOUSE_LIST_END {.kind = kRegionListEnd, .cursor = -1}
