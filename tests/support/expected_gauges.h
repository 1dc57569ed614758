#pragma once
// What every deliverable's records must hold: the one table of expected gauge
// records that the tests hold built modules against, native and Windows alike.
// Every field of a record that the table does not name is zero in the module
// (host-owned words, zero words, the angles of scale entries, every word of a
// variable record but its id), and every element's owning descriptor is the
// gauge's descriptor. Beside the records, whether the gauge's routines take the
// common form, which no record shows. Entries are written with their fields' names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/panel_services.h"

struct ExpectedFailure {
  std::uint32_t system;
  std::uint32_t response;
};

struct ExpectedScalePoint {
  PixelPoint dial;
  double value;
};

struct ExpectedNeedle {
  std::uint32_t variable;
  bool input_callback = false;
  bool transform_callback = false;
  PixelPoint auxiliary;
  std::vector<ExpectedScalePoint> scale;
  std::int32_t turn_rate_limit = 0;
};

struct ExpectedSpriteGroup {
  std::uint32_t variable;
  bool input_callback = false;
  double factor;
};

struct ExpectedSprite {
  ExpectedSpriteGroup horizontal;
  ExpectedSpriteGroup vertical;
  ExpectedSpriteGroup turn;
  float magnification_x;
  float magnification_y;
  PixelPoint window_reference;
};

struct ExpectedString {
  std::uint32_t variable;
  bool transform_callback = false;
  std::int32_t box_width;
  std::int32_t box_height;
  std::uint32_t ink_colour;
  std::uint32_t paper_colour;
  std::uint32_t accent_colour;
  std::string typeface;
  std::uint32_t typeface_weight;
  std::uint32_t character_set;
  std::uint32_t layout_flags;
  std::uint32_t character_count;
};

struct ExpectedIcon {
  std::uint32_t variable;
  bool input_callback = false;
  std::uint32_t picture_count;
};

struct ExpectedElement {
  std::uint32_t kind;
  int parent;  // index in walking order, -1 for the root
  std::int32_t bitmap_id;
  PixelPoint placement;
  PixelPoint anchor = {0, 0};
  std::optional<std::vector<ExpectedFailure>> failures;  // nullopt: a null pointer; entries without the terminator
  std::uint32_t paint_flags;
  std::optional<ExpectedNeedle> needle = std::nullopt;
  std::optional<ExpectedSprite> sprite = std::nullopt;
  std::optional<ExpectedString> text = std::nullopt;
  std::optional<ExpectedIcon> icon = std::nullopt;
};

struct ExpectedRegion {
  std::uint32_t kind;
  PixelBox box = {0, 0, 0, 0};
  std::int32_t cursor;
  std::uint32_t help_text = 0;
  std::uint32_t event_flags = 0;
  std::uint32_t key_event = 0;
  bool handler = false;
};

struct ExpectedBitmap {
  std::int32_t id;
  int width;
  int height;
  int bits_per_pixel;
};

struct ExpectedGauge {
  std::string deliverable;  // the module file is <deliverable>.gau
  std::string name;
  std::uint32_t version;
  std::uint32_t default_size;
  bool one_load_unload_routine;
  // Each gauge routine calls its elements' service and no other, so binds no
  // variable of its own: the life cycle every such gauge shares.
  bool common_routines;
  std::vector<ExpectedElement> elements;  // walking order: a parent before its children
  std::vector<ExpectedRegion> regions;
  std::vector<ExpectedBitmap> bitmaps;
  std::string file_version;                     // of a Windows module, file and product alike
  std::vector<std::string> windows_libraries;  // the only DLLs a Windows module may import from
  std::vector<std::string> windows_functions;  // functions it must import, as "DLL!function"
};

const std::vector<ExpectedGauge>& expected_gauges();
const ExpectedGauge& expected_gauge(std::string_view deliverable);
