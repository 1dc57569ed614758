// The attitude director indicator's Windows module: a horizon sphere shifted by
// pitch held to plus or minus 43 and turned by bank, and a bank ring turned by
// bank, both seen through window bitmaps.
#include <limits>

#include "tests/windows/gauge_suite.h"

namespace {

constexpr std::uint32_t kPitchVariable = 78;
constexpr std::uint32_t kBankVariable = 80;

const ElementState& sphere(const Host& host) { return host.elements().at(1); }
const ElementState& ring(const Host& host) { return host.elements().at(2); }

void show(Host& host, double pitch, double bank) {
  host.simulation().set(kPitchVariable, pitch);
  host.simulation().set(kBankVariable, bank);
  host.update();
}

// Feeds values inside, on and beyond both limits and checks the clamp twice: in the callback's
// recorded result and in the sprite offset made from it. NaN must come out as -43, the lower
// limit, not as NaN.
void pitch_clamp(Host& host, Checks& checks) {
  host.run(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double pitch;
    double held;
  } cases[] = {
      {0, 0},     {20.5, 20.5}, {43, 43},       {43.01, 43},     {90, 43},    {infinity, 43},
      {-20.5, -20.5}, {-43, -43}, {-43.5, -43}, {-1000, -43}, {-infinity, -43}, {nan, -43},
  };
  for (const auto& c : cases) {
    auto note = checks.note("pitch " + Checks::describe(c.pitch));
    show(host, c.pitch, 0);
    std::string result;
    // The trace is not cleared between cases, so the loop keeps the last match, the result of the
    // latest update. Without a match the string stays empty and fails the check before stod could
    // throw on it.
    for (const TraceEntry& e : host.trace())
      if (e.name == "vertical input callback") result = e.arg("result");
    CHECK(!result.empty() && std::stod(result) == c.held);
    // 1.93 is the vertical factor applied after the clamp: 20.5 gives 39.565, and 90 gives 43 *
    // 1.93 = 82.99.
    CHECK_NEAR(sphere(host).sprite[1], c.held * 1.93, 1e-12);
  }
}

// Bank comes through negated and unwrapped: 1000 gives -1000 and -725.5 gives 725.5, with no
// reduction to one turn. Pitch 60 gives 82.99, the value for 43.
void sprite_values(Host& host, Checks& checks) {
  host.run(0);
  const struct {
    double pitch, bank;
    double sphere_vertical, turn;
  } cases[] = {
      {0, 0, 0, 0},       {10, 20, 19.3, -20},        {-10, -30, -19.3, 30},   {60, 45, 82.99, -45},
      {-90, 180, -82.99, -180}, {5, 1000, 9.65, -1000}, {5, -725.5, 9.65, 725.5},
  };
  for (const auto& c : cases) {
    auto note = checks.note("pitch " + Checks::describe(c.pitch) + ", bank " + Checks::describe(c.bank));
    show(host, c.pitch, c.bank);
    CHECK_EQ(sphere(host).sprite[0], 0.0);
    CHECK_NEAR(sphere(host).sprite[1], c.sphere_vertical, 1e-9);
    CHECK_EQ(sphere(host).sprite[2], c.turn);
    CHECK_EQ(ring(host).sprite[0], 0.0);
    CHECK_EQ(ring(host).sprite[1], 0.0);
    CHECK_EQ(ring(host).sprite[2], c.turn);
  }
}

void windows_and_textures(Host& host, Checks& checks) {
  host.run(0);
  const struct {
    const char* name;
    const ElementState& state;
    std::int32_t texture, window;
  } sprites[] = {{"sphere", sphere(host), 0x2000, 0x2003}, {"ring", ring(host), 0x3000, 0x3003}};
  CHECK_EQ(host.elements().size(), 3u);
  for (const auto& sprite : sprites) {
    auto note = checks.note(sprite.name);
    CHECK_EQ(sprite.state.kind, std::uint32_t(kSpriteElement));
    CHECK_EQ(host.record(sprite.state).signed_word(kElementBaseLayout.bitmap_id), sprite.texture);
    const Bitmap* texture = host.module().bitmap(sprite.texture);
    const Bitmap* window = host.module().bitmap(sprite.window);
    // A missing bitmap counts as one failure, and the size checks that would dereference it are
    // skipped.
    if (!CHECK(texture != nullptr && window != nullptr)) continue;
    CHECK_EQ(texture->width, 256);
    CHECK_EQ(window->width, 93);
    CHECK_EQ(window->height, 93);
  }
}

void freeze_on_failure(Host& host, Checks& checks) {
  host.run(0);
  show(host, 10, 20);
  host.fail_system(8);
  // With system 8 failed, these inputs must leave the values of pitch 10 and bank 20 in place:
  // 19.3 and -20.
  show(host, -30, -45);
  for (const ElementState& state : host.elements()) CHECK(state.failure == FailureResponse::Freeze);
  CHECK_NEAR(sphere(host).sprite[1], 19.3, 1e-9);
  CHECK_EQ(ring(host).sprite[2], -20.0);
  host.repair_system(8);
  // After the repair the same inputs take effect at the next update: -30 * 1.93 = -57.9, and bank
  // -45 turns the ring by 45.
  show(host, -30, -45);
  CHECK_NEAR(sphere(host).sprite[1], -30 * 1.93, 1e-9);
  CHECK_EQ(ring(host).sprite[2], 45.0);
}

// The runner opens the deliverable's name plus ".gau" and compares the module's own gauge name and
// version resource with these strings, so they must match the built module exactly.
const SuiteRegistration adi{{
    .deliverable = "XJ_tavolern.Adi",
    .gauge_name = "XJ_tavolern.adi",
    .version = "1.0.0.0",
    .cases = {{"life cycle", check_common_life_cycle},
              {"pitch is held to plus or minus 43 before the vertical factor", pitch_clamp},
              {"sprite values follow pitch and bank", sprite_values},
              {"sprites have their textures and window bitmaps", windows_and_textures},
              {"failed system 8 freezes all three elements", freeze_on_failure},
              {"clicks run no module code and show the help text",
               [](Host& host, Checks& checks) {
                 check_passive_clicks(host, checks, 0xA505, {{0, 0}, {72, 70}, {144, 144}});
               }}},
}};

}  // namespace
