// The altitude selector's readout as drawn: the callback's text in white, inside
// its 26 x 10 box at (16, 7), centred, whatever the value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/render/render_support.h"

namespace {

// Draws the selector whole and its background alone, and takes the pixels that differ as the
// readout. The host's text is checked before any drawing. One pass over the differing pixels then
// tests each against the box and gathers the text's extent and brightness, judged at the end.
constexpr std::uint32_t kSelectedAltitude = 109;
constexpr int kBackground = 0, kReadout = 2;
// Right and bottom are the last pixels inside: 16 + 26 - 1 = 41 and 7 + 10 - 1 = 16.
constexpr int kBoxLeft = 16, kBoxTop = 7, kBoxRight = 41, kBoxBottom = 16;

bool in_box(int x, int y) { return x >= kBoxLeft && x <= kBoxRight && y >= kBoxTop && y <= kBoxBottom; }

struct ReadoutCase {
  double altitude;
  const char* text;
};

void PrintTo(const ReadoutCase& c, std::ostream* out) { *out << c.altitude << " ft, read \"" << c.text << '"'; }

class ReadoutRender : public testing::TestWithParam<ReadoutCase> {};

TEST_P(ReadoutRender, TextIsDrawnInsideItsBoxAndCentred) {
  Host host;
  start_gauge(host, ALTITUDE_SELECTOR_MODULE_PATH, {{kSelectedAltitude, GetParam().altitude}});
  ASSERT_EQ(host.elements().at(kReadout).text, GetParam().text);
  const RgbaImage face = render_gauge(host, {.elements = {kBackground}});
  const RgbaImage gauge = render_gauge(host);

  const auto changed = differing_pixels(face, gauge);
  ASSERT_FALSE(changed.empty()) << "no text drawn";
  // Starting values beyond either edge, so the first changed pixel replaces both.
  int left = gauge.width, right = -1, brightest = 0;
  for (const auto& [x, y] : changed) {
    EXPECT_TRUE(in_box(x, y)) << "text pixel outside the box at (" << x << ", " << y << ")";
    left = std::min(left, x);
    right = std::max(right, x);
    // The weakest channel counts, so a pure red pixel scores 0 and only near white reaches 230.
    brightest = std::max(brightest, std::min({gauge.red(x, y), gauge.green(x, y), gauge.blue(x, y)}));
  }
  EXPECT_GE(brightest, 230) << "white ink";
  EXPECT_NEAR((left + right) / 2.0, (kBoxLeft + kBoxRight) / 2.0, 1.5) << "centred across the box";
}

INSTANTIATE_TEST_SUITE_P(Values, ReadoutRender,
                         testing::Values(ReadoutCase{0, "00000"}, ReadoutCase{12500, "12500"},
                                         ReadoutCase{99999, "99999"}, ReadoutCase{-5, "-0005"},
                                         ReadoutCase{1, "00001"}),
                         [](const testing::TestParamInfo<ReadoutCase>& param_info) {
                           const std::string text = param_info.param.text;
                           // Test names may not hold a minus sign, so "-0005" becomes minus_0005.
                           return text[0] == '-' ? "minus_" + text.substr(1) : "text_" + text;
                         });

}  // namespace
