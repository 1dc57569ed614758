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

#pragma pack(push, 4)

struct PixelBox {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};
FRAME_PIN_SIZE(PixelBox, 16, 16);

struct MouseRegion {
  std::uint32_t kind;
  PixelBox box;
  std::int32_t cursor;
  std::uint32_t help_text;
  std::uint32_t event_flags;
  std::uint32_t key_event;  // nonzero: the host sends it and no module code runs
  RegionHandler handler;
  std::uint32_t zero;
};
FRAME_PIN_SIZE(MouseRegion, 44, 48);
FRAME_PIN_OFFSET(MouseRegion, kind, 0, 0);
FRAME_PIN_OFFSET(MouseRegion, box, 4, 4);
FRAME_PIN_OFFSET(MouseRegion, cursor, 20, 20);
FRAME_PIN_OFFSET(MouseRegion, help_text, 24, 24);
FRAME_PIN_OFFSET(MouseRegion, event_flags, 28, 28);
FRAME_PIN_OFFSET(MouseRegion, key_event, 32, 32);
FRAME_PIN_OFFSET(MouseRegion, handler, 36, 36);
FRAME_PIN_OFFSET(MouseRegion, zero, 40, 44);

#pragma pack(pop)

// The closing records of a list: everything zero but the cursor code.
#define MOUSE_PARENT_END {.kind = kRegionParentEnd, .cursor = -1}
#define MOUSE_LIST_END {.kind = kRegionListEnd, .cursor = -1}
