#include "tests/support/gauge_record_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void expect_zero_words(const std::vector<std::uint32_t>& words, const char* field) {
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i], 0u) << field << "[" << i << "]";
}

void expect_zero_host_words(const std::vector<std::uint64_t>& words, const char* field) {
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i], 0u) << field << "[" << i << "]";
}

// Only the id is set in a module's variable record.
void expect_variable(const DecodedVariable& v, std::uint32_t id, const char* which) {
  SCOPED_TRACE(which);
  EXPECT_EQ(v.variable_id, id);
  EXPECT_EQ(v.host_owned_a, 0u);
  EXPECT_EQ(v.host_owned_b, 0u);
  EXPECT_EQ(v.current_value, 0.0);
  EXPECT_EQ(v.host_owned_tail, 0u);
}

void expect_point(PixelPoint actual, PixelPoint expected, const char* field) {
  EXPECT_EQ(actual.x, expected.x) << field << " x";
  EXPECT_EQ(actual.y, expected.y) << field << " y";
}

void expect_callback(std::uint64_t actual, bool expected, const char* field) {
  EXPECT_EQ(actual != 0, expected) << field << (expected ? " is not set" : " is set");
}

void expect_needle(const DecodedNeedle& n, const ExpectedNeedle& e) {
  expect_variable(n.input, e.variable, "input variable");
  expect_callback(n.input_callback, e.input_callback, "input callback");
  expect_callback(n.transform_callback, e.transform_callback, "value transform callback");
  EXPECT_EQ(n.zero[0], 0u);
  EXPECT_EQ(n.zero[1], 0u);
  expect_point(n.auxiliary, e.auxiliary, "auxiliary point");
  EXPECT_EQ(n.turn_rate_limit, e.turn_rate_limit);
  EXPECT_EQ(n.scale_length, e.scale.size());
  ASSERT_EQ(n.scale.size(), e.scale.size());
  for (std::size_t i = 0; i < e.scale.size(); ++i) {
    SCOPED_TRACE("scale entry " + std::to_string(i));
    expect_point(n.scale[i].dial, e.scale[i].dial, "dial point");
    EXPECT_EQ(n.scale[i].value, e.scale[i].value);
    EXPECT_EQ(n.scale[i].angle, 0.0);
  }
  expect_zero_host_words(n.host_owned, "host-owned word");
}

void expect_group(const DecodedSpriteGroup& g, const ExpectedSpriteGroup& e, const char* which) {
  SCOPED_TRACE(which);
  expect_variable(g.input, e.variable, "input variable");
  expect_callback(g.input_callback, e.input_callback, "input callback");
  EXPECT_EQ(g.factor, e.factor);
}

void expect_sprite(const DecodedSprite& s, const ExpectedSprite& e) {
  expect_group(s.horizontal, e.horizontal, "horizontal group");
  expect_group(s.vertical, e.vertical, "vertical group");
  expect_group(s.turn, e.turn, "turn group");
  EXPECT_EQ(s.magnification_x, e.magnification_x);
  EXPECT_EQ(s.magnification_y, e.magnification_y);
  expect_point(s.window_reference, e.window_reference, "window reference point");
  expect_zero_host_words(s.host_owned, "sprite running state");
}

void expect_string(const DecodedString& s, const ExpectedString& e) {
  expect_variable(s.input, e.variable, "input variable");
  expect_callback(s.transform_callback, e.transform_callback, "value transform callback");
  EXPECT_EQ(s.text_buffer, 0u);
  EXPECT_EQ(s.host_owned, 0u);
  EXPECT_EQ(s.box_width, e.box_width);
  EXPECT_EQ(s.box_height, e.box_height);
  EXPECT_EQ(s.ink_colour, e.ink_colour);
  EXPECT_EQ(s.paper_colour, e.paper_colour);
  EXPECT_EQ(s.accent_colour, e.accent_colour);
  EXPECT_EQ(s.typeface, e.typeface);
  EXPECT_EQ(s.typeface_weight, e.typeface_weight);
  EXPECT_EQ(s.character_set, e.character_set);
  EXPECT_EQ(s.layout_flags, e.layout_flags);
  EXPECT_EQ(s.character_count, e.character_count);
  expect_zero_words(s.zero_a, "zero_a");
  expect_zero_words(s.zero_b, "zero_b");
  expect_zero_words(s.zero_c, "zero_c");
  expect_zero_words(s.zero_d, "zero_d");
}

void expect_icon(const DecodedIcon& i, const ExpectedIcon& e) {
  expect_variable(i.input, e.variable, "input variable");
  expect_callback(i.input_callback, e.input_callback, "input callback");
  EXPECT_EQ(i.picture_count, e.picture_count);
  expect_zero_words(i.zero_a, "zero_a");
  expect_zero_words(i.zero_b, "zero_b");
}

void expect_element(const StaticModule& module, std::size_t index, const ExpectedElement& e) {
  const DecodedElement& a = module.elements[index];
  SCOPED_TRACE(describe_decoded_element(module, int(index)));
  EXPECT_EQ(a.kind, e.kind);
  EXPECT_EQ(a.parent, e.parent);
  EXPECT_EQ(a.bitmap_id, e.bitmap_id);
  expect_point(a.placement, e.placement, "placement");
  expect_point(a.anchor, e.anchor, "anchor");
  EXPECT_EQ(a.descriptor, module.descriptor.address) << "owning descriptor is not the gauge's";
  EXPECT_EQ(a.host_owned_a, 0u);
  EXPECT_EQ(a.host_owned_b, 0u);
  EXPECT_EQ(a.host_owned_c, 0u);
  EXPECT_EQ(a.paint_flags, e.paint_flags);
  EXPECT_EQ(a.instrument_flags, 0u);
  EXPECT_EQ(a.zero, 0u);
  if (!e.failures) {
    EXPECT_EQ(a.failures_address, 0u) << "failure list is not a null pointer";
  } else {
    EXPECT_NE(a.failures_address, 0u) << "failure list is a null pointer";
    std::vector<std::pair<std::uint32_t, std::uint32_t>> actual, expected;
    for (const DecodedFailure& f : a.failures) {
      actual.emplace_back(f.system, f.response);
      EXPECT_EQ(f.zero, 0u);
    }
    for (const ExpectedFailure& f : *e.failures) expected.emplace_back(f.system, f.response);
    expected.emplace_back(0, 0);
    EXPECT_EQ(actual, expected) << "failure list";
  }
  EXPECT_EQ(a.kind == kStaticImageElement, a.image.has_value());
  if (a.image) {
    EXPECT_EQ(a.image->host_image_record, 0u);
    expect_zero_host_words(a.image->host_owned, "host-owned word");
  }
  EXPECT_EQ(a.needle.has_value(), e.needle.has_value());
  if (a.needle && e.needle) expect_needle(*a.needle, *e.needle);
  EXPECT_EQ(a.sprite.has_value(), e.sprite.has_value());
  if (a.sprite && e.sprite) expect_sprite(*a.sprite, *e.sprite);
  EXPECT_EQ(a.text.has_value(), e.text.has_value());
  if (a.text && e.text) expect_string(*a.text, *e.text);
  EXPECT_EQ(a.icon.has_value(), e.icon.has_value());
  if (a.icon && e.icon) expect_icon(*a.icon, *e.icon);
}

}  // namespace

void expect_gauge_records(const StaticModule& actual, const ExpectedGauge& expected, RecordsReadFrom source) {
  SCOPED_TRACE(actual.path);
  const DecodedLinkage& linkage = actual.linkage;
  EXPECT_EQ(linkage.module_kind, 0x13u);
  EXPECT_EQ(linkage.zero, (std::array<std::uint32_t, 3>{}));
  EXPECT_EQ(linkage.gauges, (std::vector<std::uint64_t>{actual.descriptor.address, 0}));
  EXPECT_EQ(linkage.load == linkage.unload, expected.one_load_unload_routine) << "load and unload routines";

  ASSERT_EQ(actual.import_table.size(), 2u) << "ImportTable: one request and its terminator";
  EXPECT_EQ(actual.import_table[0].id, 0x0Fu);
  EXPECT_EQ(actual.import_table[0].pointer != 0, source == RecordsReadFrom::LoadedModule) << "services entry";
  EXPECT_EQ(actual.import_table[1].id, 0u);
  EXPECT_EQ(actual.import_table[1].pointer, 0u);

  const DecodedDescriptor& d = actual.descriptor;
  EXPECT_EQ(d.version, expected.version);
  EXPECT_EQ(d.name, expected.name);
  EXPECT_EQ(d.default_size, expected.default_size);
  EXPECT_EQ(d.zero_after_routines, 0u);
  EXPECT_EQ(d.zero_tail, (std::array<std::uint32_t, 10>{}));

  ASSERT_EQ(actual.elements.size(), expected.elements.size()) << "number of elements";
  for (std::size_t i = 0; i < expected.elements.size(); ++i) {
    expect_element(actual, i, expected.elements[i]);
    std::vector<int> children;
    for (std::size_t j = 0; j < expected.elements.size(); ++j)
      if (expected.elements[j].parent == int(i)) children.push_back(int(j));
    EXPECT_EQ(actual.elements[i].children, children) << "children of element " << i;
    EXPECT_EQ(actual.elements[i].children_address == 0, children.empty()) << "child list of element " << i;
  }
}

void expect_gauge_regions(const std::vector<DecodedRegion>& actual, const ExpectedGauge& expected) {
  ASSERT_EQ(actual.size(), expected.regions.size()) << "number of mouse regions";
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("mouse region " + std::to_string(i));
    const DecodedRegion& a = actual[i];
    const ExpectedRegion& e = expected.regions[i];
    EXPECT_EQ(a.kind, e.kind);
    EXPECT_EQ(std::vector<int>({a.box.x, a.box.y, a.box.width, a.box.height}),
              std::vector<int>({e.box.x, e.box.y, e.box.width, e.box.height}))
        << "box";
    EXPECT_EQ(a.cursor, e.cursor);
    EXPECT_EQ(a.help_text, e.help_text);
    EXPECT_EQ(a.event_flags, e.event_flags);
    EXPECT_EQ(a.key_event, e.key_event);
    expect_callback(a.handler, e.handler, "handler");
    EXPECT_EQ(a.zero, 0u);
  }
}

void expect_gauge_bitmaps(const std::map<std::int32_t, Bitmap>& actual, const ExpectedGauge& expected) {
  std::vector<std::int32_t> ids, expected_ids;
  for (const auto& [id, bitmap] : actual) ids.push_back(id);
  for (const ExpectedBitmap& b : expected.bitmaps) expected_ids.push_back(b.id);
  EXPECT_EQ(ids, expected_ids) << "bitmap ids";
  for (const ExpectedBitmap& b : expected.bitmaps) {
    const auto it = actual.find(b.id);
    if (it == actual.end()) continue;
    SCOPED_TRACE("bitmap " + std::to_string(b.id));
    EXPECT_EQ(it->second.width, b.width);
    EXPECT_EQ(it->second.height, b.height);
    EXPECT_EQ(it->second.bits_per_pixel, b.bits_per_pixel);
    if (b.bits_per_pixel == 8) {
      EXPECT_EQ(it->second.palette_size, 256);
    }
  }
}

void expect_sound_gauge_data(const StaticModule& module, const std::vector<DecodedRegion>& regions) {
  SCOPED_TRACE(module.path);
  ASSERT_FALSE(module.elements.empty());
  for (std::size_t i = 0; i < module.elements.size(); ++i) {
    const DecodedElement& e = module.elements[i];
    SCOPED_TRACE(describe_decoded_element(module, int(i)));
    if (e.needle) {
      EXPECT_FALSE(e.needle->scale.empty()) << "scale table is empty";
      for (std::size_t k = 1; k < e.needle->scale.size(); ++k)
        EXPECT_LT(e.needle->scale[k - 1].value, e.needle->scale[k].value) << "scale entries " << k - 1 << " and " << k;
    }
    std::vector<std::int32_t> named;
    if (e.bitmap_id != -1) named.push_back(e.bitmap_id);
    if (e.sprite) named.push_back(e.bitmap_id + 3);
    if (e.icon)
      for (std::uint32_t p = 1; p < e.icon->picture_count; ++p) named.push_back(e.bitmap_id + std::int32_t(3 * p));
    for (std::int32_t id : named) EXPECT_TRUE(module.bitmaps.count(id)) << "bitmap " << id << " is missing";
  }
  const auto face = module.bitmaps.find(module.elements.front().bitmap_id);
  ASSERT_NE(face, module.bitmaps.end()) << "the background bitmap is missing";
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const PixelBox& b = regions[i].box;
    if (b.width == 0 && b.height == 0) continue;  // a parent without a box of its own
    EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.width > 0 && b.height > 0 && b.x + b.width <= face->second.width &&
                b.y + b.height <= face->second.height)
        << "mouse region " << i << " box (" << b.x << ", " << b.y << ", " << b.width << ", " << b.height
        << ") lies outside the " << face->second.width << " x " << face->second.height << " face";
  }
}
