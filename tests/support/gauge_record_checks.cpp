/*
 * Compares a decoded module with the expected table field by field and reports each mismatch as a
 * GoogleTest expectation. Value checks are mostly paired with a walk that demands zero from the
 * fields left unnamed, so stray data in a record shows up too. expect_gauge_records covers the
 * linkage, import table, descriptor and element tree, and hands an element on to the check for its
 * kind; regions and bitmaps have entry points of their own. expect_sound_gauge_data needs no table
 * and tests only whether the module's data agree with one another. An ASSERT leaves just the
 * function it stands in, so the caller goes on to its next check.
 */
#include "tests/support/gauge_record_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The fields a check names; every other field of the record, its embedded
// records' included, must be zero in a module as built.
using Named = std::set<const Field*>;

// Fields are matched by address, so the set must point into the same layout objects that
// r.layout() lists. An embedded record is entered with the same set, so naming
// kVariableLayout.variable_id excuses that field wherever a variable record is embedded. Naming
// the embedding field itself skips everything inside it.
void expect_unnamed_zero(const DecodedRecord& r, const Named& named) {
  for (const Field* field : r.layout().fields) {
    if (named.count(field) != 0) continue;
    if (field->kind == FieldKind::Record) {
      for (std::size_t i = 0; i < field->count; ++i) {
        SCOPED_TRACE(field->name);
        expect_unnamed_zero(r.record(*field, i), named);
      }
      continue;
    }
    EXPECT_TRUE(r.is_zero(*field)) << field->name << " of the " << r.layout().size->name << " is not zero";
  }
}

void expect_point(PixelPoint actual, PixelPoint expected, const char* field) {
  EXPECT_EQ(actual.x, expected.x) << field << " x";
  EXPECT_EQ(actual.y, expected.y) << field << " y";
}

void expect_callback(const DecodedRecord& r, const Field& field, bool expected) {
  // Only whether the callback is set is compared, not which address it holds.
  EXPECT_EQ(r.address(field) != 0, expected) << field.name << (expected ? " is not set" : " is set");
}

// Only the id is set in a module's variable record.
void expect_variable(const DecodedRecord& r, const Field& input, std::uint32_t id) {
  EXPECT_EQ(r.record(input).word(kVariableLayout.variable_id), id) << input.name;
}

void expect_needle(const DecodedElement& e, const ExpectedNeedle& x) {
  const auto& l = kNeedleLayout;
  const DecodedRecord& r = e.record;
  expect_variable(r, l.input, x.variable);
  expect_callback(r, l.input_callback, x.input_callback);
  expect_callback(r, l.transform_callback, x.transform_callback);
  expect_point(r.point(l.auxiliary), x.auxiliary, "auxiliary point");
  EXPECT_EQ(r.signed_word(l.turn_rate_limit), x.turn_rate_limit);
  EXPECT_EQ(r.word(l.scale_length), x.scale.size());
  // Leaves before the loop, which indexes both lists by the expected size. The length field and
  // the decoded entries are checked separately, so a count that disagrees with the table shows
  // even when the entries match.
  ASSERT_EQ(e.scale.size(), x.scale.size());
  for (std::size_t i = 0; i < x.scale.size(); ++i) {
    SCOPED_TRACE("scale entry " + std::to_string(i));
    expect_point(e.scale[i].point(kScalePointLayout.dial), x.scale[i].dial, "dial point");
    // Exact equality without a tolerance: the table has to hold the value as the module stores it,
    // not a rounded one.
    EXPECT_EQ(e.scale[i].real(kScalePointLayout.value), x.scale[i].value);
    // Scale points are records outside the element's own, so the zero walk over the element does
    // not reach them.
    expect_unnamed_zero(e.scale[i], {&kScalePointLayout.dial, &kScalePointLayout.value});
  }
}

void expect_sprite(const DecodedRecord& r, const ExpectedSprite& x) {
  const auto& l = kSpriteLayout;
  const std::pair<const Field*, const ExpectedSpriteGroup*> groups[] = {
      {&l.horizontal, &x.horizontal}, {&l.vertical, &x.vertical}, {&l.turn, &x.turn}};
  for (const auto& [field, group] : groups) {
    // The three groups share one layout and so the same field names; this trace tells which group
    // a failure belongs to.
    SCOPED_TRACE(field->name);
    const DecodedRecord g = r.record(*field);
    expect_variable(g, kSpriteGroupLayout.input, group->variable);
    expect_callback(g, kSpriteGroupLayout.input_callback, group->input_callback);
    EXPECT_EQ(g.real(kSpriteGroupLayout.factor), group->factor);
  }
  EXPECT_EQ(r.real32(l.magnification_x), x.magnification_x);
  EXPECT_EQ(r.real32(l.magnification_y), x.magnification_y);
  expect_point(r.point(l.window_reference), x.window_reference, "window reference point");
}

void expect_string(const DecodedRecord& r, const ExpectedString& x) {
  const auto& l = kStringLayout;
  expect_variable(r, l.input, x.variable);
  expect_callback(r, l.transform_callback, x.transform_callback);
  EXPECT_EQ(r.signed_word(l.box_width), x.box_width);
  EXPECT_EQ(r.signed_word(l.box_height), x.box_height);
  EXPECT_EQ(r.word(l.ink_colour), x.ink_colour);
  EXPECT_EQ(r.word(l.paper_colour), x.paper_colour);
  EXPECT_EQ(r.word(l.accent_colour), x.accent_colour);
  EXPECT_EQ(r.text(l.typeface), x.typeface);
  EXPECT_EQ(r.word(l.typeface_weight), x.typeface_weight);
  EXPECT_EQ(r.word(l.character_set), x.character_set);
  EXPECT_EQ(r.word(l.layout_flags), x.layout_flags);
  EXPECT_EQ(r.word(l.character_count), x.character_count);
}

void expect_icon(const DecodedRecord& r, const ExpectedIcon& x) {
  expect_variable(r, kIconLayout.input, x.variable);
  expect_callback(r, kIconLayout.input_callback, x.input_callback);
  EXPECT_EQ(r.word(kIconLayout.picture_count), x.picture_count);
}

// Every field an element check names, of whichever kind; the rest are zero.
const Named kElementFields = {
    &kElementBaseLayout.kind, &kElementBaseLayout.bitmap_id, &kElementBaseLayout.placement, &kElementBaseLayout.anchor,
    &kElementBaseLayout.descriptor, &kElementBaseLayout.children, &kElementBaseLayout.failures,
    &kElementBaseLayout.paint_flags, &kVariableLayout.variable_id,
    &kNeedleLayout.input_callback, &kNeedleLayout.transform_callback, &kNeedleLayout.auxiliary, &kNeedleLayout.scale,
    &kNeedleLayout.scale_length, &kNeedleLayout.turn_rate_limit,
    &kSpriteGroupLayout.input_callback, &kSpriteGroupLayout.factor, &kSpriteLayout.magnification_x,
    &kSpriteLayout.magnification_y, &kSpriteLayout.window_reference,
    &kStringLayout.transform_callback, &kStringLayout.box_width, &kStringLayout.box_height, &kStringLayout.ink_colour,
    &kStringLayout.paper_colour, &kStringLayout.accent_colour, &kStringLayout.typeface,
    &kStringLayout.typeface_weight, &kStringLayout.character_set, &kStringLayout.layout_flags,
    &kStringLayout.character_count,
    &kIconLayout.input_callback, &kIconLayout.picture_count,
};

// Checks one element against the table's entry at the same index: first the fields common to all
// kinds, then the failure list, then the detail of its kind, and last that nothing else is set.
// The index must be valid in module.elements, which the caller makes sure of by asserting equal
// sizes.
void expect_element(const StaticModule& module, std::size_t index, const ExpectedElement& x) {
  const auto& b = kElementBaseLayout;
  const DecodedElement& e = module.elements[index];
  const DecodedRecord& r = e.record;
  SCOPED_TRACE(describe_decoded_element(module, int(index)));
  EXPECT_EQ(e.kind(), x.kind);
  EXPECT_EQ(e.parent, x.parent);
  EXPECT_EQ(r.signed_word(b.bitmap_id), x.bitmap_id);
  expect_point(r.point(b.placement), x.placement, "placement");
  expect_point(r.point(b.anchor), x.anchor, "anchor");
  // Each element points back to its gauge, so this address must be that of the one descriptor in
  // the module.
  EXPECT_EQ(r.address(b.descriptor), module.descriptor.address()) << "owning descriptor is not the gauge's";
  EXPECT_EQ(r.word(b.paint_flags), x.paint_flags);
  // No list and an empty list differ. Without a value in the table the pointer must be null; with
  // an empty list it must still be set and lead to a lone terminator.
  if (!x.failures) {
    EXPECT_EQ(r.address(b.failures), 0u) << "failure list is not a null pointer";
  } else {
    EXPECT_NE(r.address(b.failures), 0u) << "failure list is a null pointer";
    // Both lists are compared as pairs in order. One expected failure of system 2 with response 1
    // becomes (2, 1), (0, 0), so the decoded list has to carry its terminator as well.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> actual, expected;
    for (const DecodedRecord& f : e.failures) {
      actual.emplace_back(f.word(kFailureLayout.system), f.word(kFailureLayout.response));
      expect_unnamed_zero(f, {&kFailureLayout.system, &kFailureLayout.response});
    }
    for (const ExpectedFailure& f : *x.failures) expected.emplace_back(f.system, f.response);
    expected.emplace_back(0, 0);
    EXPECT_EQ(actual, expected) << "failure list";
  }
  // The kind and the table's detail must agree both ways: a needle without expected needle data
  // fails, and so does needle data on another kind. The same holds for the three kinds below.
  EXPECT_EQ(e.kind() == kNeedleElement, x.needle.has_value());
  if (x.needle) expect_needle(e, *x.needle);
  EXPECT_EQ(e.kind() == kSpriteElement, x.sprite.has_value());
  if (x.sprite) expect_sprite(r, *x.sprite);
  EXPECT_EQ(e.kind() == kStringElement, x.text.has_value());
  if (x.text) expect_string(r, *x.text);
  EXPECT_EQ(e.kind() == kIconElement, x.icon.has_value());
  if (x.icon) expect_icon(r, *x.icon);
  // One set serves elements of different kinds, because a pointer into another kind's layout is
  // simply never met while walking this one.
  expect_unnamed_zero(r, kElementFields);
}

}  // namespace

void expect_gauge_records(const StaticModule& actual, const ExpectedGauge& expected, RecordsReadFrom source) {
  SCOPED_TRACE(actual.path);
  const auto& l = kLinkageLayout;
  EXPECT_EQ(actual.linkage.word(l.module_kind), 0x13u);
  // The module's list holds exactly one gauge, this descriptor, and then a null address to end it.
  EXPECT_EQ(actual.gauges, (std::vector<ModuleAddress>{actual.descriptor.address(), 0}));
  // Compares two yes-or-no answers: whether both routines have the same address, and whether the
  // table says they do. The addresses themselves are not checked.
  EXPECT_EQ(actual.linkage.address(l.load) == actual.linkage.address(l.unload), expected.one_load_unload_routine)
      << "load and unload routines";
  expect_unnamed_zero(actual.linkage, {&l.module_kind, &l.load, &l.unload, &l.gauges});

  // Entries 0 and 1 are indexed below, so any other size has to stop the function here.
  ASSERT_EQ(actual.import_table.size(), 2u) << "ImportTable: one request and its terminator";
  const auto& i = kImportEntryLayout;
  EXPECT_EQ(actual.import_table[0].word(i.id), 0x0Fu);
  // This works both ways: a services address already set in a file fails, and so does a null one
  // in a loaded module.
  EXPECT_EQ(actual.import_table[0].address(i.services) != 0, source == RecordsReadFrom::LoadedModule)
      << "services entry";
  // With an empty set every field counts as unnamed, so the whole terminator must be zero.
  expect_unnamed_zero(actual.import_table[1], {});

  const auto& d = kDescriptorLayout;
  EXPECT_EQ(actual.descriptor.word(d.version), expected.version);
  EXPECT_EQ(actual.gauge_name, expected.name);
  EXPECT_EQ(actual.descriptor.word(d.default_size), expected.default_size);
  // Naming a field only excuses it from being zero. The root cell and the routines from query to
  // kill are listed for that reason, without a comparison of their values here.
  expect_unnamed_zero(actual.descriptor, {&d.version, &d.name, &d.root_cell, &d.query, &d.install, &d.init, &d.update,
                                          &d.generate, &d.draw, &d.kill, &d.default_size});

  // The loop indexes both lists by the expected size, so they must be equally long.
  ASSERT_EQ(actual.elements.size(), expected.elements.size()) << "number of elements";
  for (std::size_t e = 0; e < expected.elements.size(); ++e) {
    expect_element(actual, e, expected.elements[e]);
    // The child list is rebuilt from the parent links: if elements 1 and 2 have parent 0 and
    // element 3 has parent 1, element 0 must list {1, 2} and element 1 must list {3}. Indices are
    // gathered in ascending order, so the decoded list must be in that order too.
    std::vector<int> children;
    for (std::size_t j = 0; j < expected.elements.size(); ++j)
      if (expected.elements[j].parent == int(e)) children.push_back(int(j));
    EXPECT_EQ(actual.elements[e].children, children) << "children of element " << e;
    // A childless element must have a null pointer here, not a pointer to an empty list.
    EXPECT_EQ(actual.elements[e].record.address(kElementBaseLayout.children) == 0, children.empty())
        << "child list of element " << e;
  }
}

void expect_gauge_regions(const std::vector<DecodedRecord>& actual, const ExpectedGauge& expected) {
  const auto& l = kRegionLayout;
  // Regions are matched by position, so their order is part of what is checked.
  ASSERT_EQ(actual.size(), expected.regions.size()) << "number of mouse regions";
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("mouse region " + std::to_string(i));
    const DecodedRecord& a = actual[i];
    const ExpectedRegion& e = expected.regions[i];
    const PixelBox box = a.box(l.box);
    EXPECT_EQ(a.word(l.kind), e.kind);
    // Comparing the four numbers as one vector makes a single failure print the whole box.
    EXPECT_EQ(std::vector<int>({box.x, box.y, box.width, box.height}),
              std::vector<int>({e.box.x, e.box.y, e.box.width, e.box.height}))
        << "box";
    EXPECT_EQ(a.signed_word(l.cursor), e.cursor);
    EXPECT_EQ(a.word(l.help_text), e.help_text);
    EXPECT_EQ(a.word(l.event_flags), e.event_flags);
    EXPECT_EQ(a.word(l.key_event), e.key_event);
    expect_callback(a, l.handler, e.handler);
    expect_unnamed_zero(a, {&l.kind, &l.box, &l.cursor, &l.help_text, &l.event_flags, &l.key_event, &l.handler});
  }
}

void expect_gauge_bitmaps(const std::map<std::int32_t, Bitmap>& actual, const ExpectedGauge& expected) {
  // The map yields its ids in ascending order, so the table must list its bitmaps by ascending id
  // for the two lists to match.
  std::vector<std::int32_t> ids, expected_ids;
  for (const auto& [id, bitmap] : actual) ids.push_back(id);
  for (const ExpectedBitmap& b : expected.bitmaps) expected_ids.push_back(b.id);
  EXPECT_EQ(ids, expected_ids) << "bitmap ids";
  for (const ExpectedBitmap& b : expected.bitmaps) {
    const auto it = actual.find(b.id);
    // A missing id has already failed the comparison of the lists; skipping it keeps the end
    // iterator from being dereferenced.
    if (it == actual.end()) continue;
    SCOPED_TRACE("bitmap " + std::to_string(b.id));
    EXPECT_EQ(it->second.width, b.width);
    EXPECT_EQ(it->second.height, b.height);
    EXPECT_EQ(it->second.bits_per_pixel, b.bits_per_pixel);
    // An 8-bit bitmap must carry a full palette; at other depths the palette size is not checked.
    if (b.bits_per_pixel == 8) {
      EXPECT_EQ(it->second.palette_size, 256);
    }
  }
}

void expect_sound_gauge_data(const StaticModule& module, const std::vector<DecodedRecord>& regions) {
  SCOPED_TRACE(module.path);
  // The face is looked up through the first element below, so an empty list has to stop here.
  ASSERT_FALSE(module.elements.empty());
  for (std::size_t i = 0; i < module.elements.size(); ++i) {
    const DecodedElement& e = module.elements[i];
    SCOPED_TRACE(describe_decoded_element(module, int(i)));
    if (e.kind() == kNeedleElement) {
      EXPECT_FALSE(e.scale.empty()) << "scale table is empty";
      // Neighbours are compared strictly, so two equal values fail as well as a descending pair. A
      // table of one entry has no neighbours and passes.
      for (std::size_t k = 1; k < e.scale.size(); ++k)
        EXPECT_LT(e.scale[k - 1].real(kScalePointLayout.value), e.scale[k].real(kScalePointLayout.value))
            << "scale entries " << k - 1 << " and " << k;
    }
    const std::int32_t bitmap_id = e.record.signed_word(kElementBaseLayout.bitmap_id);
    // Gathers the ids this element relies on. With bitmap_id 10, a sprite names 10 and 13, and an
    // icon of three pictures names 10, 13 and 16. An own id of -1 is not looked up.
    std::vector<std::int32_t> named;
    if (bitmap_id != -1) named.push_back(bitmap_id);
    if (e.kind() == kSpriteElement) named.push_back(bitmap_id + 3);
    // Starts at 1 because picture 0 is bitmap_id itself; a count of 0 or 1 adds nothing.
    if (e.kind() == kIconElement)
      for (std::uint32_t p = 1; p < e.record.word(kIconLayout.picture_count); ++p)
        named.push_back(bitmap_id + std::int32_t(3 * p));
    for (std::int32_t id : named) EXPECT_TRUE(module.bitmaps.count(id)) << "bitmap " << id << " is missing";
  }
  // The first element's bitmap serves as the face that bounds the mouse regions.
  const auto face =
      module.bitmaps.find(module.elements.front().record.signed_word(kElementBaseLayout.bitmap_id));
  ASSERT_NE(face, module.bitmaps.end()) << "the background bitmap is missing";
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const PixelBox b = regions[i].box(kRegionLayout.box);
    if (b.width == 0 && b.height == 0) continue;  // a parent without a box of its own
    // A box may touch the far edge: on a face 200 wide, x 150 with width 50 passes and width 51
    // fails. A box with just one zero side is not skipped above and fails here.
    EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.width > 0 && b.height > 0 && b.x + b.width <= face->second.width &&
                b.y + b.height <= face->second.height)
        << "mouse region " << i << " box (" << b.x << ", " << b.y << ", " << b.width << ", " << b.height
        << ") lies outside the " << face->second.width << " x " << face->second.height << " face";
  }
}
