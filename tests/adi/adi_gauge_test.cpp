// The attitude director indicator, driven through the host as the simulator
// would drive it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/run/host.h"
#include "tests/support/module_forms.h"

namespace {

constexpr std::uint32_t kPitchVariable = 78;
constexpr std::uint32_t kBankVariable = 80;

// Loads the module afresh for each test, in the form given by the parameter. The tests set
// simulation variables, update the host, then read the elements' computed sprite values or the
// module's own records.
class AdiGauge : public testing::TestWithParam<TestedModuleForm> {
 protected:
  void SetUp() override { host.load(GetParam().path("XJ_tavolern.Adi")); }

  // By position in the host's element list: 1 is the sphere, 2 the ring, whose parent is the
  // sphere. In sprite, index 0 is the horizontal value, 1 the vertical and 2 the turn.
  const ElementState& sphere() const { return host.elements().at(1); }
  const ElementState& ring() const { return host.elements().at(2); }
  RecordView sprite_record(const ElementState& state) const { return host.record(state); }

  // Sets both variables before the one update, so no pass sees a new pitch with an old bank.
  void show(double pitch, double bank) {
    host.simulation().set(kPitchVariable, pitch);
    host.simulation().set(kBankVariable, bank);
    host.update();
  }

  Host host;
};

// The limit has to come before the factor: a pitch of 90 is held to 43 and then gives 43 * 1.93 =
// 82.99. Limiting the product instead would stop the sphere at 43.
TEST_P(AdiGauge, PitchIsHeldToPlusOrMinus43BeforeTheVerticalFactor) {
  host.run(0);
  struct Case {
    double pitch;
    double held;
  };
  // Not a number has to end at the lower limit, -43, and not pass through to the sprite.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0, 0},         {20.5, 20.5},   {43, 43},      {43.01, 43},      {90, 43},     {HUGE_VAL, 43},
      {-20.5, -20.5}, {-43, -43},     {-43.5, -43},  {-1000, -43},     {-HUGE_VAL, -43}, {nan, -43},
  };
  for (const Case& c : cases) {
    show(c.pitch, 0);
    // The loop runs on to the last match, because the trace still holds the callbacks of earlier
    // updates.
    const TraceEntry* callback = nullptr;
    for (const TraceEntry& e : host.trace())
      if (e.name == "vertical input callback") callback = &e;
    ASSERT_NE(callback, nullptr);
    EXPECT_DOUBLE_EQ(std::stod(callback->arg("result")), c.held) << "pitch " << c.pitch;
    EXPECT_DOUBLE_EQ(sphere().sprite[1], c.held * 1.93) << "pitch " << c.pitch;
  }
}

TEST_P(AdiGauge, SpriteValuesFollowPitchAndBank) {
  host.run(0);
  struct Case {
    double pitch, bank;
    double sphere_vertical, turn;
  };
  // Vertical is the held pitch times 1.93, turn is the bank times -1: pitch 60 and bank 45 give 43
  // * 1.93 = 82.99 and -45.
  const Case cases[] = {
      {0, 0, 0, 0},
      {10, 20, 19.3, -20},        // nose up and right bank: horizon down, turned counterclockwise
      {-10, -30, -19.3, 30},
      {43, 0, 82.99, 0},
      {60, 45, 82.99, -45},
      {-90, 180, -82.99, -180},
      {5, 1000, 9.65, -1000},     // bank is never limited by the module
      {5, -725.5, 9.65, 725.5},
  };
  for (const Case& c : cases) {
    show(c.pitch, c.bank);
    const std::string at = "pitch " + std::to_string(c.pitch) + " bank " + std::to_string(c.bank);
    EXPECT_DOUBLE_EQ(sphere().sprite[0], 0) << at;
    // A tolerance here, as the table's decimals need not equal the computed product to the last
    // bit; the turns are only negated and compare exactly.
    EXPECT_NEAR(sphere().sprite[1], c.sphere_vertical, 1e-9) << at;
    EXPECT_DOUBLE_EQ(sphere().sprite[2], c.turn) << at;
    EXPECT_DOUBLE_EQ(ring().sprite[0], 0) << at;
    EXPECT_DOUBLE_EQ(ring().sprite[1], 0) << at;
    EXPECT_DOUBLE_EQ(ring().sprite[2], c.turn) << at;
  }
}

// The callback returns the held pitch as its result and must not write it into the record: the
// sprite moves by 43 * 1.93 while the stored value stays 90.
TEST_P(AdiGauge, PitchCallbackLeavesItsVariableRecordAsTheHostWroteIt) {
  host.run(0);
  show(90, 0);
  show(90, 0);
  EXPECT_DOUBLE_EQ(sphere().sprite[1], 43 * 1.93);
  const double stored =
      sprite_record(sphere()).record(kSpriteLayout.vertical).record(kSpriteGroupLayout.input).real(kVariableLayout.current_value);
  EXPECT_DOUBLE_EQ(stored, 90);
  // Only the pitch group has a callback; the bank reaches both turn groups as it is.
  std::vector<std::string> callbacks;
  for (const TraceEntry& e : host.trace())
    if (e.kind == TraceKind::Callback) callbacks.push_back(e.name + " of " + e.arg("element"));
  // One entry for each of the two updates. A callback on a turn group would add entries and fail
  // the comparison.
  EXPECT_EQ(callbacks, (std::vector<std::string>{"vertical input callback of element 1",
                                                 "vertical input callback of element 1"}));
}

// Reads the groups from the module's records, not from computed values, so a wrong variable,
// factor or callback shows up even where the drawn result would look the same.
TEST_P(AdiGauge, SpriteGroupsCarryTheirVariablesFactorsAndCallbacks) {
  host.run(0);
  struct Group {
    const char* name;
    RecordView group;
    // The id is 0 for groups that follow no variable; their factor is 0 as well.
    std::uint32_t variable;
    bool callback;
    double factor;
  };
  const RecordView s = sprite_record(sphere());
  const RecordView r = sprite_record(ring());
  const auto& l = kSpriteLayout;
  const Group groups[] = {
      {"sphere horizontal", s.record(l.horizontal), 0, false, 0.0},
      {"sphere vertical", s.record(l.vertical), 78, true, 1.93},
      {"sphere turn", s.record(l.turn), 80, false, -1.0},
      {"ring horizontal", r.record(l.horizontal), 0, false, 0.0},
      {"ring vertical", r.record(l.vertical), 0, false, 0.0},
      {"ring turn", r.record(l.turn), 80, false, -1.0},
  };
  for (const Group& g : groups) {
    EXPECT_EQ(g.group.record(kSpriteGroupLayout.input).word(kVariableLayout.variable_id), g.variable) << g.name;
    EXPECT_EQ(g.group.pointer(kSpriteGroupLayout.input_callback).target != 0, g.callback) << g.name;
    const double factor = g.group.real(kSpriteGroupLayout.factor);
    // Exact equality needs the factor stored in double precision: 1.93 kept as a 32-bit float
    // would not compare equal.
    EXPECT_EQ(factor, g.factor) << g.name;
  }
}

TEST_P(AdiGauge, SpritesAreSeenThroughTheirWindowBitmaps) {
  host.run(0);
  struct Sprite {
    const char* name;
    const ElementState& state;
    // An index into the host's element list.
    int parent;
    std::int32_t texture, window;
    PixelPoint placement, window_reference;
  };
  const Sprite sprites[] = {
      {"sphere", sphere(), 0, 0x2000, 0x2003, {26, 29}, {45, 45}},
      {"ring", ring(), 1, 0x3000, 0x3003, {27, 29}, {45, 47}},
  };
  ASSERT_EQ(host.elements().size(), 3u);  // the ring is reached only through the sphere
  for (const Sprite& sp : sprites) {
    const RecordView record = sprite_record(sp.state);
    const auto& b = kElementBaseLayout;
    EXPECT_EQ(record.word(b.kind), kSpriteElement) << sp.name;
    EXPECT_EQ(sp.state.parent, sp.parent) << sp.name;
    EXPECT_EQ(record.signed_word(b.bitmap_id), sp.texture) << sp.name;
    EXPECT_EQ(record.point(b.placement).x, sp.placement.x) << sp.name;
    EXPECT_EQ(record.point(b.placement).y, sp.placement.y) << sp.name;
    EXPECT_EQ(record.point(b.anchor).x, 72) << sp.name;
    EXPECT_EQ(record.point(b.anchor).y, 75) << sp.name;
    EXPECT_EQ(record.real32(kSpriteLayout.magnification_x), 1.0f) << sp.name;
    EXPECT_EQ(record.real32(kSpriteLayout.magnification_y), 1.0f) << sp.name;
    EXPECT_EQ(record.point(kSpriteLayout.window_reference).x, sp.window_reference.x) << sp.name;
    EXPECT_EQ(record.point(kSpriteLayout.window_reference).y, sp.window_reference.y) << sp.name;
    // Both ids must resolve to bitmaps of the module: a texture 256 wide, seen through a window of
    // 93 by 93.
    const Bitmap* texture = host.module().bitmap(sp.texture);
    const Bitmap* window = host.module().bitmap(sp.window);
    ASSERT_NE(texture, nullptr) << sp.name;
    ASSERT_NE(window, nullptr) << sp.name;
    EXPECT_EQ(texture->width, 256) << sp.name;
    EXPECT_EQ(window->width, 93) << sp.name;
    EXPECT_EQ(window->height, 93) << sp.name;
  }
}

// Shows one attitude, fails the system and asks for another: the sprites must keep 10 * 1.93 =
// 19.3 and -20.
TEST_P(AdiGauge, FailedSystem8FreezesAllThreeElements) {
  host.run(0);
  show(10, 20);
  host.fail_system(8);
  show(-30, -45);
  for (const ElementState& state : host.elements()) EXPECT_EQ(state.failure, FailureResponse::Freeze);
  EXPECT_NEAR(sphere().sprite[1], 19.3, 1e-9);
  EXPECT_DOUBLE_EQ(ring().sprite[2], -20);
  host.repair_system(8);
  // The same attitude is shown again because the sprites are checked after a fresh update; now
  // they follow, with -30 * 1.93 and 45.
  show(-30, -45);
  EXPECT_NEAR(sphere().sprite[1], -30 * 1.93, 1e-9);
  EXPECT_DOUBLE_EQ(ring().sprite[2], 45);
  // Failures of other systems must leave the gauge moving, so the ring turns from 45 back to 0.
  for (std::uint32_t other : {1u, 2u, 10u}) host.fail_system(other);
  show(0, 0);
  EXPECT_DOUBLE_EQ(ring().sprite[2], 0);
}

// Runs every test above once for each form that module_forms returns.
INSTANTIATE_TEST_SUITE_P(Forms, AdiGauge, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
