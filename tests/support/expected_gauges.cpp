#include "tests/support/expected_gauges.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t kLeftSingle = 0x20000000;
constexpr std::uint32_t kLeftSingleOrRelease = 0x20200000;
const std::vector<std::string> kKernelOnly = {"KERNEL32.dll"};

ExpectedRegion parent(std::uint32_t help_text, PixelBox box = {0, 0, 0, 0}) {
  return {kRegionParent, box, -1, help_text, 0, 0, false};
}
ExpectedRegion handler_child(PixelBox box, std::int32_t cursor) { return {kRegionChild, box, cursor, 0, kLeftSingle, 0, true}; }
ExpectedRegion key_event_child(PixelBox box, std::int32_t cursor, std::uint32_t key_event) {
  return {kRegionChild, box, cursor, 0, kLeftSingleOrRelease, key_event, false};
}
const ExpectedRegion kParentEnd = {kRegionParentEnd, {0, 0, 0, 0}, -1, 0, 0, 0, false};
const ExpectedRegion kListEnd = {kRegionListEnd, {0, 0, 0, 0}, -1, 0, 0, 0, false};

ExpectedElement background(PixelPoint placement, std::optional<std::vector<ExpectedFailure>> failures, std::uint32_t paint_flags) {
  return {kStaticImageElement, -1, 0x1000, placement, {0, 0}, std::move(failures), paint_flags};
}

ExpectedGauge spoilers() {
  const std::vector<ExpectedFailure> none;
  return {
      .deliverable = "vq4.spoilers",
      .name = "vq4.spoilers",
      .version = 610,
      .default_size = 57,
      .one_load_unload_routine = false,
      .elements =
          {background({0, 0}, none, 0x1),
           {kNeedleElement, 0, 0x2000, {44, 42}, {0, 2}, none, 0x3,
            ExpectedNeedle{325, true, false, {58, 12},
                           {{{26, 15}, 0.0}, {{58, 12}, 4096.0}, {{76, 36}, 8192.0}, {{65, 65}, 12288.0}, {{22, 68}, 16383.0}},
                           6}}},
      .regions = {parent(0xA123), handler_child({0, 0, 43, 86}, 2), handler_child({44, 0, 43, 86}, 1), kParentEnd, kListEnd},
      .bitmaps = {{0x1000, 88, 86, 8}, {0x2000, 21, 5, 8}},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

ExpectedGauge egt(const std::string& name) {
  const std::vector<ExpectedFailure> f = {{2, 2}};
  return {
      .deliverable = name,
      .name = name,
      .version = 610,
      .default_size = 283,
      .one_load_unload_routine = false,
      .elements =
          {background({0, 0}, std::nullopt, 0x1),
           {kNeedleElement, 0, 0x2003, {218, 141}, {8, 5}, f, 0x3,
            ExpectedNeedle{1, true, false, {218, 98}, {{{218, 98}, 0.0}, {{218, 184}, 50.0}, {{217, 98}, 100.0}}, 0}},
           {kNeedleElement, 1, 0x2000, {142, 141}, {0, 6}, f, 0x3,
            ExpectedNeedle{1, true, false, {142, 21}, {{{237, 221}, 0.0}, {{16, 146}, 600.0}, {{231, 56}, 1200.0}}, 0}}},
      .regions = {parent(0xA018), kParentEnd, kListEnd},
      .bitmaps = {{0x1000, 283, 284, 8}, {0x2000, 119, 13, 8}, {0x2003, 36, 12, 8}},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

ExpectedGauge epr() {
  const std::vector<ExpectedFailure> f = {{1, 2}, {2, 2}, {10, 1}};
  return {
      .deliverable = "EPR",
      .name = "Epr",
      .version = 610,
      .default_size = 57,
      .one_load_unload_routine = false,
      .elements = {background({0, 0}, f, 0x1),
                   {kNeedleElement, 0, 0x2000, {151, 151}, {6, 8}, f, 0x3,
                    ExpectedNeedle{208, true, false, {111, 9}, {{{155, 31}, 0.0}, {{226, 247}, 400.0}, {{40, 113}, 800.0}}, 6}}},
      .regions = {parent(0xA413), kParentEnd, kListEnd},
      .bitmaps = {{0x1000, 302, 302, 8}, {0x2000, 112, 17, 8}},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

ExpectedGauge oil_pressure() {
  return {
      .deliverable = "OWK_JV3.oil_press2",
      .name = "OWK_JV3.oil_press2",
      .version = 610,
      .default_size = 250,
      .one_load_unload_routine = false,
      .elements = {background({0, 0}, std::nullopt, 0x1),
                   {kNeedleElement, 0, 0x2000, {125, 124}, {33, 7}, std::vector<ExpectedFailure>{}, 0x3,
                    ExpectedNeedle{183, true, false, {44, 191}, {{{44, 191}, 0.0}, {{79, 31}, 20.0}, {{206, 191}, 50.0}}, 0}}},
      .regions = {parent(0xA023), kParentEnd, kListEnd},
      .bitmaps = {{0x1000, 250, 270, 8}, {0x2000, 135, 16, 24}},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

ExpectedGauge fuel_flow() {
  const std::vector<ExpectedFailure> f = {{1, 2}, {10, 1}};
  return {
      .deliverable = "TRAQ_DD_FF_LEFT",
      .name = "dd_ff",
      .version = 610,
      .default_size = 57,
      .one_load_unload_routine = false,
      .elements = {background({9, 0}, f, 0x3),
                   {kNeedleElement, 0, 0x2000, {157, 155}, {22, 22}, f, 0x3,
                    ExpectedNeedle{0, false, true, {150, 52},
                                   {{{152, 270}, 0.0},
                                    {{98, 259}, 100.0},
                                    {{59, 223}, 200.0},
                                    {{34, 173}, 300.0},
                                    {{35, 116}, 400.0},
                                    {{67, 72}, 500.0},
                                    {{111, 39}, 600.0},
                                    {{165, 33}, 700.0},
                                    {{219, 53}, 800.0},
                                    {{255, 94}, 900.0},
                                    {{270, 151}, 1000.0},
                                    {{256, 203}, 1100.0},
                                    {{224, 247}, 1200.0},
                                    {{220, 255}, 2000.0}},
                                   3}}},
      .regions = {parent(0), kParentEnd, kListEnd},
      .bitmaps = {{0x1000, 302, 302, 8}, {0x2000, 125, 47, 8}},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

ExpectedGauge adi() {
  const std::vector<ExpectedFailure> f = {{8, 0}};
  const ExpectedSpriteGroup idle = {0, false, 0.0};
  const ExpectedSpriteGroup bank = {80, false, -1.0};
  return {
      .deliverable = "XJ_tavolern.Adi",
      .name = "XJ_tavolern.adi",
      .version = 610,
      .default_size = 89,
      .one_load_unload_routine = false,
      .elements = {background({0, 0}, f, 0x1),
                   {kSpriteElement, 0, 0x2000, {26, 29}, {72, 75}, f, 0x1, std::nullopt,
                    ExpectedSprite{idle, {78, true, 1.93}, bank, 1.0f, 1.0f, {45, 45}}},
                   {kSpriteElement, 1, 0x3000, {27, 29}, {72, 75}, f, 0x1, std::nullopt,
                    ExpectedSprite{idle, idle, bank, 1.0f, 1.0f, {45, 47}}}},
      .regions = {parent(0xA505), kParentEnd, kListEnd},
      .bitmaps = {{0x1000, 145, 145, 8}, {0x2000, 256, 256, 8}, {0x2003, 93, 93, 8}, {0x3000, 256, 256, 8}, {0x3003, 93, 93, 8}},
      .file_version = "1.0.0",
      .windows_libraries = kKernelOnly,
      .windows_functions = {},
  };
}

ExpectedGauge altitude_selector() {
  const std::vector<ExpectedFailure> f = {{1, 3}};
  return {
      .deliverable = "PEX3.AltSelector",
      .name = "MOLT4 AltSelector by RIGO",
      .version = 610,
      .default_size = 75,
      .one_load_unload_routine = true,
      .elements = {background({0, 0}, std::nullopt, 0x11),
                   {kIconElement, 0, 0x2000, {-98, 67}, {0, 0}, f, 0x7, std::nullopt, std::nullopt, std::nullopt,
                    ExpectedIcon{74, true, 2}},
                   {kStringElement, 0, -1, {16, 7}, {0, 0}, f, 0x7, std::nullopt, std::nullopt,
                    ExpectedString{109, true, 26, 10, 0xFFFFFF, 0x000000, 0x5C5C5C, "Arial", 400, 1, 0x25, 5}}},
      .regions = {parent(0), parent(0xA430, {0, 0, 75, 38}), key_event_child({48, 22, 8, 10}, 2, 0x10165),
                  key_event_child({66, 22, 8, 10}, 1, 0x10164), kParentEnd, kParentEnd, kListEnd},
      .bitmaps = {{0x1000, 75, 38, 8}, {0x2000, 5, 5, 8}, {0x2003, 5, 5, 8}},
      .file_version = "1.0.0.1",
      .windows_libraries = {"KERNEL32.dll", "USER32.dll"},
      .windows_functions = {"USER32.dll!wsprintfA"},
  };
}

}  // namespace

const std::vector<ExpectedGauge>& expected_gauges() {
  static const std::vector<ExpectedGauge> gauges = {
      spoilers(), egt("OWK_QL6.egt.3"), egt("OWK_QL6.egt.4"), epr(), oil_pressure(), fuel_flow(), adi(), altitude_selector(),
  };
  return gauges;
}

const ExpectedGauge& expected_gauge(std::string_view deliverable) {
  for (const ExpectedGauge& g : expected_gauges())
    if (g.deliverable == deliverable) return g;
  throw std::out_of_range("no expected records for " + std::string(deliverable));
}
