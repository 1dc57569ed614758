#pragma once
// What every deliverable's records must hold: the one table of expected gauge
// records that the tests hold built modules against, native and Windows alike.
// Fields a table entry does not name are zero in the module (host-owned words,
// zero words, the angles of scale entries, every word of a variable record but
// its id), and every element's owning descriptor is the gauge's descriptor.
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
  bool input_callback;
  bool transform_callback;
  PixelPoint auxiliary;
  std::vector<ExpectedScalePoint> scale;
  std::int32_t turn_rate_limit;
};

struct ExpectedSpriteGroup {
  std::uint32_t variable;
  bool input_callback;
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
  bool transform_callback;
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
  bool input_callback;
  std::uint32_t picture_count;
};

struct ExpectedElement {
  std::uint32_t kind;
  int parent;  // index in walking order, -1 for the root
  std::int32_t bitmap_id;
  PixelPoint placement;
  PixelPoint anchor;
  std::optional<std::vector<ExpectedFailure>> failures;  // nullopt: a null pointer; entries without the terminator
  std::uint32_t paint_flags;
  std::optional<ExpectedNeedle> needle = std::nullopt;
  std::optional<ExpectedSprite> sprite = std::nullopt;
  std::optional<ExpectedString> text = std::nullopt;
  std::optional<ExpectedIcon> icon = std::nullopt;
};

struct ExpectedRegion {
  std::uint32_t kind;
  PixelBox box;
  std::int32_t cursor;
  std::uint32_t help_text;
  std::uint32_t event_flags;
  std::uint32_t key_event;
  bool handler;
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
  std::vector<ExpectedElement> elements;  // walking order: a parent before its children
  std::vector<ExpectedRegion> regions;
  std::vector<ExpectedBitmap> bitmaps;
  std::string file_version;                     // of a Windows module, file and product alike
  std::vector<std::string> windows_libraries;  // the only DLLs a Windows module may import from
  std::vector<std::string> windows_functions;  // functions it must import, as "DLL!function"
};

const std::vector<ExpectedGauge>& expected_gauges();
const ExpectedGauge& expected_gauge(std::string_view deliverable);
