#pragma once
// A gauge module's records decoded from its bytes by the 32-bit or 64-bit
// layout, without running any of its code: Linkage, ImportTable, the gauge
// descriptor and name, the element tree with every field, scale tables, failure
// lists and, where it can be found from the file alone, the mouse-region list.
// Pointers are kept as image addresses (0 for null). Every pointer is followed
// only after it is checked to land in the module; a malformed module gives a
// ModuleError naming the file and the record at fault.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/panel_services.h"
#include "host/inspect/bitmap.h"
#include "host/inspect/module_memory.h"

struct DecodedVariable {
  std::uint32_t variable_id = 0;
  std::uint64_t host_owned_a = 0;
  std::uint64_t host_owned_b = 0;
  double current_value = 0.0;
  std::uint64_t host_owned_tail = 0;
};

struct DecodedFailure {
  std::uint32_t system = 0;
  std::uint32_t response = 0;
  std::uint32_t zero = 0;
};

struct DecodedScalePoint {
  PixelPoint dial{};
  double value = 0.0;
  double angle = 0.0;
};

struct DecodedImage {
  std::uint64_t host_image_record = 0;
  std::vector<std::uint64_t> host_owned;
};

struct DecodedNeedle {
  DecodedVariable input;
  std::uint64_t input_callback = 0;
  std::uint64_t transform_callback = 0;
  std::array<std::uint32_t, 2> zero{};
  PixelPoint auxiliary{};
  std::vector<DecodedScalePoint> scale;
  std::uint32_t scale_length = 0;
  std::int32_t turn_rate_limit = 0;
  std::vector<std::uint64_t> host_owned;
};

struct DecodedSpriteGroup {
  DecodedVariable input;
  std::uint64_t input_callback = 0;
  double factor = 0.0;
};

struct DecodedSprite {
  DecodedSpriteGroup horizontal;
  DecodedSpriteGroup vertical;
  DecodedSpriteGroup turn;
  float magnification_x = 0.0f;
  float magnification_y = 0.0f;
  PixelPoint window_reference{};
  std::vector<std::uint64_t> host_owned;
};

struct DecodedString {
  DecodedVariable input;
  std::vector<std::uint32_t> zero_a;
  std::uint64_t transform_callback = 0;
  std::uint64_t text_buffer = 0;
  std::uint64_t host_owned = 0;
  std::int32_t box_width = 0;
  std::int32_t box_height = 0;
  std::vector<std::uint32_t> zero_b;
  std::uint32_t ink_colour = 0;
  std::uint32_t paper_colour = 0;
  std::uint32_t accent_colour = 0;
  std::vector<std::uint32_t> zero_c;
  std::string typeface;
  std::uint32_t typeface_weight = 0;
  std::uint32_t character_set = 0;
  std::uint32_t layout_flags = 0;
  std::uint32_t character_count = 0;
  std::vector<std::uint32_t> zero_d;
};

struct DecodedIcon {
  DecodedVariable input;
  std::uint64_t input_callback = 0;
  std::vector<std::uint32_t> zero_a;
  std::uint32_t picture_count = 0;
  std::vector<std::uint32_t> zero_b;
};

struct DecodedElement {
  std::uint64_t address = 0;
  int parent = -1;  // index in walking order; -1 for the root
  int depth = 0;
  std::uint32_t kind = 0;
  std::int32_t bitmap_id = 0;
  PixelPoint placement{};
  std::uint64_t host_owned_a = 0;
  std::uint64_t host_owned_b = 0;
  PixelPoint anchor{};
  std::uint64_t descriptor = 0;
  std::uint64_t host_owned_c = 0;
  std::uint64_t children_address = 0;
  std::vector<int> children;  // indexes in walking order
  std::uint64_t failures_address = 0;
  std::vector<DecodedFailure> failures;  // with the closing all-zero entry; empty for a null list
  std::uint32_t paint_flags = 0;
  std::uint32_t instrument_flags = 0;
  std::uint32_t zero = 0;
  std::optional<DecodedImage> image;
  std::optional<DecodedNeedle> needle;
  std::optional<DecodedSprite> sprite;
  std::optional<DecodedString> text;
  std::optional<DecodedIcon> icon;
};

struct DecodedRegion {
  std::uint32_t kind = 0;
  PixelBox box{};
  std::int32_t cursor = 0;
  std::uint32_t help_text = 0;
  std::uint32_t event_flags = 0;
  std::uint32_t key_event = 0;
  std::uint64_t handler = 0;
  std::uint32_t zero = 0;
};

struct DecodedLinkage {
  std::uint64_t address = 0;
  std::uint32_t module_kind = 0;
  std::uint64_t load = 0;
  std::uint64_t unload = 0;
  std::array<std::uint32_t, 3> zero{};
  std::vector<std::uint64_t> gauges;  // up to and including the closing null
};

struct DecodedImportEntry {
  std::uint32_t id = 0;
  std::uint64_t pointer = 0;
};

struct DecodedDescriptor {
  std::uint64_t address = 0;
  std::uint32_t version = 0;
  std::string name;
  std::uint64_t root_cell = 0;
  std::array<std::uint64_t, 7> routines{};  // gauge_query to gauge_kill
  std::uint32_t zero_after_routines = 0;
  std::uint32_t default_size = 0;
  std::array<std::uint32_t, 10> zero_tail{};
};

struct StaticModule {
  std::string path;
  std::size_t pointer_size = 0;
  DecodedLinkage linkage;
  std::uint64_t import_table_address = 0;
  std::vector<DecodedImportEntry> import_table;  // up to and including the terminator
  DecodedDescriptor descriptor;
  std::vector<DecodedElement> elements;  // walking order: a parent before its children
  std::optional<std::vector<DecodedRegion>> regions;
  std::uint64_t regions_address = 0;
  std::string regions_source;  // how the list was found, or why it could not be
  std::map<std::int32_t, Bitmap> bitmaps;
};

// The records reached from Linkage and ImportTable at the given image addresses.
StaticModule decode_records(const ModuleMemory& memory, std::uint64_t linkage, std::uint64_t import_table,
                            const std::string& path);

// The mouse-region list at address, up to and including its list end.
std::vector<DecodedRegion> decode_region_list(const ModuleMemory& memory, std::uint64_t address, const std::string& path);

std::string describe_decoded_element(const StaticModule& module, int index);
