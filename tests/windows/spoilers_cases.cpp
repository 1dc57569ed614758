// The spoiler position indicator's Windows module: the needle on the mean of the
// two spoiler halves, and the face's halves stepping the spoilers by handler.
#include <limits>

#include "tests/windows/gauge_suite.h"

namespace {

// The cases set the two spoiler halves and read the needle, or click the face and collect the
// values sent with the spoiler event. The clicked position, or detent, is kept in the module's own
// memory and not in the host. It therefore survives kill and a new install and is cleared only by
// loading the module again, which decides how each click case has to start.
constexpr std::uint32_t kLeftHalf = 325;
constexpr std::uint32_t kRightHalf = 327;
constexpr std::uint32_t kSpoilerEvent = 0x100FA;
// One point well inside each half of the face: the left half takes x up to 42 and the right half
// runs from 44 to 86.
constexpr int kStepDownX = 20, kStepUpX = 66, kClickY = 40;

const ElementState& needle(const Host& host) { return host.elements().at(1); }

// Clicks the halves named by a sequence of 'L' and 'R' and returns the values sent.
std::vector<std::uint32_t> click_halves(Host& host, Checks& checks, const std::string& halves) {
  std::vector<std::uint32_t> sent;
  for (const char half : halves) {
    // Cleared before each click so that an event is not collected again on the next pass.
    host.clear_trace();
    const ClickResult result = host.click(half == 'L' ? kStepDownX : kStepUpX, kClickY);
    CHECK(result.action == ClickResult::Action::Handler);
    CHECK_EQ(result.handler_result, 0u);
    // A click that sends nothing adds nothing, so the returned list comes out shorter and the
    // caller's comparison fails.
    for (const TraceEntry& e : host.trace())
      if (e.name == "host_send_event") {
        CHECK_EQ(e.arg("key_event"), std::to_string(kSpoilerEvent));
        sent.push_back(std::uint32_t(std::stoul(e.arg("value"))));
      }
  }
  return sent;
}

// One run covers install to draw. The list has a single host_init_variable and a single
// host_read_variable, both for 327; variable 325 appears in neither.
void life_cycle(Host& host, Checks& checks) {
  host.run(1);
  host.kill();
  host.unload();
  std::vector<std::string> calls;
  for (const TraceEntry& e : host.trace()) calls.push_back(e.name);
  const std::vector<std::string> expected = {
      "on_module_load",
      "gauge_install", "host_init_variable", "host_install_elements", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_elements",
      "gauge_update", "host_update_elements", "host_read_variable", "input callback",
      "gauge_generate", "host_generate_elements",
      "gauge_draw", "host_draw_elements",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements",
      "on_module_unload"};
  CHECK_EQ(calls, expected);
  // Positions 2 and 10 are the init and read calls in the list above, so a call added before them
  // shifts these indexes.
  CHECK_EQ(host.trace().at(2).arg("variable"), "327");
  CHECK_EQ(host.trace().at(10).arg("variable"), "327");
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

// 4096 and 4097 give 4096.5, so the fraction is kept, while 16382 and 16383 give 16382.5 and are
// held to 16382. Two values of 1e308 overflow when added and must still end at the upper limit.
// Opposite infinities add up to not a number, which shows 0.
void mean_and_clamp(Host& host, Checks& checks) {
  host.run(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double left, right, shown;
  } cases[] = {
      {0, 0, 0},           {8192, 8192, 8192},     {0, 16384, 8192},   {4096, 4097, 4096.5}, {16382, 16383, 16382},
      {16384, 16384, 16382}, {1e308, 1e308, 16382}, {infinity, 0, 16382}, {-1, 0, 0},        {-100, 50, 0},
      {nan, 0, 0},         {0, nan, 0},            {infinity, -infinity, 0},
  };
  for (const auto& c : cases) {
    auto note = checks.note("325 = " + Checks::describe(c.left) + ", 327 = " + Checks::describe(c.right));
    host.simulation().set(kLeftHalf, c.left);
    host.simulation().set(kRightHalf, c.right);
    host.update();
    CHECK_EQ(needle(host).value, c.shown);
  }
  CHECK_EQ(host.violations(), std::vector<std::string>{});
}

// Each step is 4096, from 0 to 16384. At either end a click still sends an event that repeats the
// limit, so five clicks to the right send 16384 twice.
void click_sequences(Host& host, Checks& checks) {
  const struct {
    const char* halves;
    std::vector<std::uint32_t> sent;
  } cases[] = {
      {"RRRRR", {4096, 8192, 12288, 16384, 16384}},
      {"L", {0}},
      {"RRL", {4096, 8192, 4096}},
      {"RRRRRRLLLLLL", {4096, 8192, 12288, 16384, 16384, 16384, 12288, 8192, 4096, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto note = checks.note(std::string("from a fresh load, ") + c.halves);
    // Needed for each row, because the detent left by the previous row would otherwise be the
    // starting point.
    reload_module(host, checks);
    host.run(0);
    CHECK_EQ(click_halves(host, checks, c.halves), c.sent);
  }
}

void detent_outlives_kill(Host& host, Checks& checks) {
  host.run(0);
  click_halves(host, checks, "RR");
  host.kill();
  host.run(1);
  // Two steps before the kill reached 8192, so the next is 12288; a detent that had been reset
  // would send 4096.
  CHECK_EQ(click_halves(host, checks, "R"), std::vector<std::uint32_t>{12288});
}

void halves(Host& host, Checks& checks) {
  host.run(0);
  using A = ClickResult::Action;
  const struct {
    int x, y;
    A action;
    int region;
    int cursor;
  } cases[] = {
      {0, 0, A::Handler, 1, 2},  {42, 85, A::Handler, 1, 2}, {43, 40, A::Nothing, -1, -1},
      {44, 0, A::Handler, 2, 1}, {86, 85, A::Handler, 2, 1}, {87, 40, A::Nothing, -1, -1},
  };
  for (const auto& c : cases) {
    auto note = checks.note("click at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    const ClickResult result = host.click(c.x, c.y);
    CHECK(result.action == c.action);
    CHECK_EQ(result.region, c.region);
    CHECK_EQ(result.cursor, c.cursor);
    // Expected at the points outside both halves too, where no handler runs.
    CHECK_EQ(result.help_text, 41251u);
  }
  // Releasing the button runs no handler, so it cannot add a second step to a click.
  CHECK(host.click(kStepUpX, kClickY, kMouseLeftRelease).action == A::Nothing);
}

void needle_detent_marks(Host& host, Checks& checks) {
  host.run(0);
  const struct {
    double value;
    int x, y;
  } cases[] = {{0, 26, 15}, {4096, 58, 12}, {8192, 76, 36}, {12288, 65, 65}};
  for (const auto& c : cases) {
    auto note = checks.note("value " + Checks::describe(c.value));
    // Both halves get the same value, so their mean is that value.
    host.simulation().set(kLeftHalf, c.value);
    host.simulation().set(kRightHalf, c.value);
    // The gauge is not restarted between rows, so the needle turns on from the previous mark.
    for (int i = 0; i < 60; ++i) host.update();  // long enough for the turn-rate limit
    CHECK_NEAR(needle(host).point_x, c.x, 0.5);
    CHECK_NEAR(needle(host).point_y, c.y, 0.5);
  }
}

const SuiteRegistration spoilers{{
    .deliverable = "vq4.spoilers",
    .gauge_name = "vq4.spoilers",
    .version = "1.0.0.0",
    .cases = {{"binds variable 327 first and refreshes it in the callback", life_cycle},
              {"needle shows the mean of both halves held to 0..16382", mean_and_clamp},
              {"click sequences step between the five detents", click_sequences},
              {"the detent outlives kill and install while loaded", detent_outlives_kill},
              {"each half of the face steps one way", halves},
              {"needle points at the mark of each detent", needle_detent_marks}},
}};

}  // namespace
