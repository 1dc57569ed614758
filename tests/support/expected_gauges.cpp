/*
 * Builds the table of expected gauge records in memory, one function for each gauge layout, with
 * small helpers filling in the fields that regions, backgrounds and bitmaps have in common. The
 * first call to expected_gauges() runs those functions and keeps their results for the rest of the
 * program; expected_gauge() then searches them by deliverable. The gauge functions copy constants
 * that are constructed at program start, so the table must not be requested from another file's
 * static initialiser. A field left out of an entry takes its default from the header, or zero.
 */
#include "tests/support/expected_gauges.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t kLeftSingle = 0x20000000;
// Holds the bit of kLeftSingle plus one more, 0x00200000, so the two masks are not interchangeable
// in a comparison.
constexpr std::uint32_t kLeftSingleOrRelease = 0x20200000;
const std::vector<std::string> kKernelOnly = {"KERNEL32.dll"};

// Opens a region that stays open until a matching kParentEnd, so parents can nest. Without a box
// argument the record is expected to hold four zeros, not the size of the background.
ExpectedRegion parent(std::uint32_t help_text, PixelBox box = {0, 0, 0, 0}) {
  return {.kind = kRegionParent, .box = box, .cursor = -1, .help_text = help_text};
}
// A child answered by a handler: its key_event stays zero. key_event_child is the opposite case,
// with an event number and no handler, so no child built here has both.
ExpectedRegion handler_child(PixelBox box, std::int32_t cursor) {
  return {.kind = kRegionChild, .box = box, .cursor = cursor, .event_flags = kLeftSingle, .handler = true};
}
ExpectedRegion key_event_child(PixelBox box, std::int32_t cursor, std::uint32_t key_event) {
  return {.kind = kRegionChild, .box = box, .cursor = cursor, .event_flags = kLeftSingleOrRelease, .key_event = key_event};
}
// The end markers also carry cursor -1, not zero, so the field has to be named here. A region list
// closes each open parent and then ends with a single kListEnd.
const ExpectedRegion kParentEnd = {.kind = kRegionParentEnd, .cursor = -1};
const ExpectedRegion kListEnd = {.kind = kRegionListEnd, .cursor = -1};

// The root of each gauge's element tree, hence parent -1 and an index of 0 for its children. Pass
// std::nullopt when the record's failure pointer is null, and an empty vector when it points to a
// list holding only the terminator; the two are different expectations.
ExpectedElement background(PixelPoint placement, std::optional<std::vector<ExpectedFailure>> failures, std::uint32_t paint_flags) {
  return {.kind = kStaticImageElement, .parent = -1, .bitmap_id = 0x1000, .placement = placement,
          .failures = std::move(failures), .paint_flags = paint_flags};
}

// Eight bits per pixel unless stated; the needle of oil_pressure() is the one bitmap that states
// another depth, 24.
ExpectedBitmap bitmap(std::int32_t id, int width, int height, int bits_per_pixel = 8) {
  return {.id = id, .width = width, .height = height, .bits_per_pixel = bits_per_pixel};
}

ExpectedGauge spoilers() {
  // An empty list, not an absent one: both elements must point to a failure list that has no
  // entries.
  const std::vector<ExpectedFailure> none;
  return {
      .deliverable = "vq4.spoilers",
      .name = "vq4.spoilers",
      .version = 610,
      .default_size = 57,
      .one_load_unload_routine = false,
      .common_routines = false,
      .elements =
          {background({0, 0}, none, 0x1),
           {.kind = kNeedleElement, .parent = 0, .bitmap_id = 0x2000, .placement = {44, 42}, .anchor = {0, 2},
            .failures = none, .paint_flags = 0x3,
            .needle = ExpectedNeedle{.variable = 325, .input_callback = true, .auxiliary = {58, 12},
                                     .scale = {{.dial = {26, 15}, .value = 0.0},
                                               {.dial = {58, 12}, .value = 4096.0},
                                               {.dial = {76, 36}, .value = 8192.0},
                                               {.dial = {65, 65}, .value = 12288.0},
                                               {.dial = {22, 68}, .value = 16383.0}},
                                     .turn_rate_limit = 6}}},
      .regions = {parent(0xA123), handler_child({0, 0, 43, 86}, 2), handler_child({44, 0, 43, 86}, 1), kParentEnd, kListEnd},
      .bitmaps = {bitmap(0x1000, 88, 86), bitmap(0x2000, 21, 5)},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

// Two deliverables share these records and differ only in name, so an edit here changes what is
// expected of both. The second needle hangs from element 1, the first needle, and not from the
// background, so the order of the elements matters. The first needle's scale makes almost a full
// turn about {218, 141}: straight up at 0, straight down at 50, and up again at 100. Its last
// point is at x 217, not 218, which keeps the two ends of the scale from being the same direction.
ExpectedGauge egt(const std::string& name) {
  const std::vector<ExpectedFailure> f = {{2, 2}};
  return {
      .deliverable = name,
      .name = name,
      .version = 610,
      .default_size = 283,
      .one_load_unload_routine = false,
      .common_routines = false,
      .elements =
          {background({0, 0}, std::nullopt, 0x1),
           {.kind = kNeedleElement, .parent = 0, .bitmap_id = 0x2003, .placement = {218, 141}, .anchor = {8, 5},
            .failures = f, .paint_flags = 0x3,
            .needle = ExpectedNeedle{.variable = 1, .input_callback = true, .auxiliary = {218, 98},
                                     .scale = {{.dial = {218, 98}, .value = 0.0},
                                               {.dial = {218, 184}, .value = 50.0},
                                               {.dial = {217, 98}, .value = 100.0}}}},
           {.kind = kNeedleElement, .parent = 1, .bitmap_id = 0x2000, .placement = {142, 141}, .anchor = {0, 6},
            .failures = f, .paint_flags = 0x3,
            .needle = ExpectedNeedle{.variable = 1, .input_callback = true, .auxiliary = {142, 21},
                                     .scale = {{.dial = {237, 221}, .value = 0.0},
                                               {.dial = {16, 146}, .value = 600.0},
                                               {.dial = {231, 56}, .value = 1200.0}}}}},
      .regions = {parent(0xA018), kParentEnd, kListEnd},
      .bitmaps = {bitmap(0x1000, 283, 284), bitmap(0x2000, 119, 13), bitmap(0x2003, 36, 12)},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

// The deliverable and the name differ in case. The module file and the lookup go by "EPR", while
// "Epr" is the name expected in the record. The common_routines flag concerns the gauge's own
// routines, so it can be true although the needle has an input callback. The auxiliary point {111,
// 9} is not among the scale points, so it can't be derived from them.
ExpectedGauge epr() {
  const std::vector<ExpectedFailure> f = {{1, 2}, {2, 2}, {10, 1}};
  return {
      .deliverable = "EPR",
      .name = "Epr",
      .version = 610,
      .default_size = 57,
      .one_load_unload_routine = false,
      .common_routines = true,
      .elements = {background({0, 0}, f, 0x1),
                   {.kind = kNeedleElement, .parent = 0, .bitmap_id = 0x2000, .placement = {151, 151}, .anchor = {6, 8},
                    .failures = f, .paint_flags = 0x3,
                    .needle = ExpectedNeedle{.variable = 208, .input_callback = true, .auxiliary = {111, 9},
                                             .scale = {{.dial = {155, 31}, .value = 0.0},
                                                       {.dial = {226, 247}, .value = 400.0},
                                                       {.dial = {40, 113}, .value = 800.0}},
                                             .turn_rate_limit = 6}}},
      .regions = {parent(0xA413), kParentEnd, kListEnd},
      .bitmaps = {bitmap(0x1000, 302, 302), bitmap(0x2000, 112, 17)},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

// Both forms of an empty failure list occur here: the background's pointer is null, while the
// needle's points to a list with no entries. The scale is uneven, with its middle point at 20 of
// 50, so the points can't be replaced by evenly spaced ones.
ExpectedGauge oil_pressure() {
  return {
      .deliverable = "OWK_JV3.oil_press2",
      .name = "OWK_JV3.oil_press2",
      .version = 610,
      .default_size = 250,
      .one_load_unload_routine = false,
      .common_routines = true,
      .elements = {background({0, 0}, std::nullopt, 0x1),
                   {.kind = kNeedleElement, .parent = 0, .bitmap_id = 0x2000, .placement = {125, 124}, .anchor = {33, 7},
                    .failures = std::vector<ExpectedFailure>{}, .paint_flags = 0x3,
                    .needle = ExpectedNeedle{.variable = 183, .input_callback = true, .auxiliary = {44, 191},
                                             .scale = {{.dial = {44, 191}, .value = 0.0},
                                                       {.dial = {79, 31}, .value = 20.0},
                                                       {.dial = {206, 191}, .value = 50.0}}}}},
      .regions = {parent(0xA023), kParentEnd, kListEnd},
      .bitmaps = {bitmap(0x1000, 250, 270), bitmap(0x2000, 135, 16, 24)},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

// The deliverable names the file and bears no resemblance to the record's name, "dd_ff". The
// needle has a transform callback in place of an input callback, and its variable is 0. Its
// fourteen scale points go up by 100 from 0 to 1200 and then jump to 2000, where the dial point
// moves only from {224, 247} to {220, 255}: the last 800 units take up very little of the dial.
ExpectedGauge fuel_flow() {
  const std::vector<ExpectedFailure> f = {{1, 2}, {10, 1}};
  return {
      .deliverable = "TRAQ_DD_FF_LEFT",
      .name = "dd_ff",
      .version = 610,
      .default_size = 57,
      .one_load_unload_routine = false,
      .common_routines = false,
      .elements = {background({9, 0}, f, 0x3),
                   {.kind = kNeedleElement, .parent = 0, .bitmap_id = 0x2000, .placement = {157, 155}, .anchor = {22, 22},
                    .failures = f, .paint_flags = 0x3,
                    .needle = ExpectedNeedle{.variable = 0, .transform_callback = true, .auxiliary = {150, 52},
                                             .scale = {{.dial = {152, 270}, .value = 0.0},
                                                       {.dial = {98, 259}, .value = 100.0},
                                                       {.dial = {59, 223}, .value = 200.0},
                                                       {.dial = {34, 173}, .value = 300.0},
                                                       {.dial = {35, 116}, .value = 400.0},
                                                       {.dial = {67, 72}, .value = 500.0},
                                                       {.dial = {111, 39}, .value = 600.0},
                                                       {.dial = {165, 33}, .value = 700.0},
                                                       {.dial = {219, 53}, .value = 800.0},
                                                       {.dial = {255, 94}, .value = 900.0},
                                                       {.dial = {270, 151}, .value = 1000.0},
                                                       {.dial = {256, 203}, .value = 1100.0},
                                                       {.dial = {224, 247}, .value = 1200.0},
                                                       {.dial = {220, 255}, .value = 2000.0}},
                                             .turn_rate_limit = 3}}},
      .regions = {parent(0), kParentEnd, kListEnd},
      .bitmaps = {bitmap(0x1000, 302, 302), bitmap(0x2000, 125, 47)},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

ExpectedGauge adi() {
  const std::vector<ExpectedFailure> f = {{8, 0}};
  // A group with variable 0 and factor 0.0, for the directions in which a sprite has no input.
  const ExpectedSpriteGroup idle = {.variable = 0, .factor = 0.0};
  // Both sprites share this turn group, so they are expected to turn by the same variable and
  // factor. Only the first one also has a vertical input, with a factor of 1.93.
  const ExpectedSpriteGroup bank = {.variable = 80, .factor = -1.0};
  // The second sprite is a child of the first, not of the background. The bitmap list names five
  // ids although the elements refer to only three: it has to hold each bitmap in the module,
  // because the Windows test compares the complete list of bitmap resources. Dropping 0x2003 or
  // 0x3003 would fail that test.
  return {
      .deliverable = "XJ_tavolern.Adi",
      .name = "XJ_tavolern.adi",
      .version = 610,
      .default_size = 89,
      .one_load_unload_routine = false,
      .common_routines = true,
      .elements = {background({0, 0}, f, 0x1),
                   {.kind = kSpriteElement, .parent = 0, .bitmap_id = 0x2000, .placement = {26, 29}, .anchor = {72, 75},
                    .failures = f, .paint_flags = 0x1,
                    .sprite = ExpectedSprite{.horizontal = idle,
                                             .vertical = {.variable = 78, .input_callback = true, .factor = 1.93},
                                             .turn = bank, .magnification_x = 1.0f, .magnification_y = 1.0f,
                                             .window_reference = {45, 45}}},
                   {.kind = kSpriteElement, .parent = 1, .bitmap_id = 0x3000, .placement = {27, 29}, .anchor = {72, 75},
                    .failures = f, .paint_flags = 0x1,
                    .sprite = ExpectedSprite{.horizontal = idle, .vertical = idle, .turn = bank, .magnification_x = 1.0f,
                                             .magnification_y = 1.0f, .window_reference = {45, 47}}}},
      .regions = {parent(0xA505), kParentEnd, kListEnd},
      .bitmaps = {bitmap(0x1000, 145, 145), bitmap(0x2000, 256, 256), bitmap(0x2003, 93, 93), bitmap(0x3000, 256, 256),
                  bitmap(0x3003, 93, 93)},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

// The one gauge here with a single load and unload routine, with nested region parents, and with
// an import beyond KERNEL32. The outer parent has no box or help text; the inner one covers the
// whole 75 by 38 background and holds the two key event children, so two kParentEnd records come
// before the list end. The string element draws no bitmap, hence bitmap_id -1. Naming wsprintfA as
// a required function means USER32.dll must also be in windows_libraries, or the import test would
// reject the library.
ExpectedGauge altitude_selector() {
  const std::vector<ExpectedFailure> f = {{1, 3}};
  return {
      .deliverable = "PEX3.AltSelector",
      .name = "MOLT4 AltSelector by RIGO",
      .version = 610,
      .default_size = 75,
      .one_load_unload_routine = true,
      .common_routines = false,
      .elements = {background({0, 0}, std::nullopt, 0x11),
                   {.kind = kIconElement, .parent = 0, .bitmap_id = 0x2000, .placement = {-98, 67}, .failures = f,
                    .paint_flags = 0x7,
                    .icon = ExpectedIcon{.variable = 74, .input_callback = true, .picture_count = 2}},
                   {.kind = kStringElement, .parent = 0, .bitmap_id = -1, .placement = {16, 7}, .failures = f,
                    .paint_flags = 0x7,
                    .text = ExpectedString{.variable = 109, .transform_callback = true, .box_width = 26,
                                           .box_height = 10, .ink_colour = 0xFFFFFF, .paper_colour = 0x000000,
                                           .accent_colour = 0x5C5C5C, .typeface = "Arial", .typeface_weight = 400,
                                           .character_set = 1, .layout_flags = 0x25, .character_count = 5}}},
      .regions = {parent(0), parent(0xA430, {0, 0, 75, 38}), key_event_child({48, 22, 8, 10}, 2, 0x10165),
                  key_event_child({66, 22, 8, 10}, 1, 0x10164), kParentEnd, kParentEnd, kListEnd},
      .bitmaps = {bitmap(0x1000, 75, 38), bitmap(0x2000, 5, 5), bitmap(0x2003, 5, 5)},
      .file_version = "1.0.0.1",
      .windows_libraries = {"KERNEL32.dll", "USER32.dll"},
      .windows_functions = {"USER32.dll!wsprintfA"},
  };
}

}  // namespace

// Built on the first call and never changed, so references to its entries stay valid until the
// program ends. A new gauge needs its own function above and a place in this list; the Windows
// tests then pick it up by themselves.
const std::vector<ExpectedGauge>& expected_gauges() {
  static const std::vector<ExpectedGauge> gauges = {
      spoilers(), egt("OWK_QL6.egt.3"), egt("OWK_QL6.egt.4"), epr(), oil_pressure(), fuel_flow(), adi(), altitude_selector(),
  };
  return gauges;
}

// Matches the deliverable exactly, case included, so "Epr" finds nothing although "EPR" does. If
// two entries had the same deliverable, the first would be returned. An unknown one throws, which
// GoogleTest reports as a failure of the test that asked.
const ExpectedGauge& expected_gauge(std::string_view deliverable) {
  for (const ExpectedGauge& g : expected_gauges())
    if (g.deliverable == deliverable) return g;
  throw std::out_of_range("no expected records for " + std::string(deliverable));
}
