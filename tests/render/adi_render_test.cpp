// The attitude director indicator as drawn: the horizon moves 1.93 pixels per
// unit of pitch and turns against the bank, the bank ring turns with it, and
// the aircraft symbol stays where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "tests/render/render_support.h"

namespace {

constexpr std::uint32_t kPitch = 78, kBank = 80;
constexpr int kSphere = 1, kRing = 2;
// The sphere window's centre pixel (46, 46) on the gauge, the aircraft symbol's
// point; the ring window's centre pixel on the gauge.
const Point kSymbolPoint = pixel_centre(26 + 46, 29 + 46);
const Point kRingCentre = pixel_centre(27 + 46, 29 + 46);

RgbaImage render_adi(double pitch, double bank, std::vector<int> elements = {}) {
  Host host;
  start_gauge(host, ADI_MODULE_PATH, {{kPitch, pitch}, {kBank, bank}});
  EXPECT_TRUE(host.violations().empty());
  return render_gauge(host, {.elements = std::move(elements)});
}

// How strongly a pixel is the horizon's white (231, 231, 231): neither sky blue
// nor ground, nor the orange symbol.
double whiteness(const RgbaImage& image, int x, int y) {
  const int lo = std::min({image.red(x, y), image.green(x, y), image.blue(x, y)});
  const int hi = std::max({image.red(x, y), image.green(x, y), image.blue(x, y)});
  return hi - lo < 60 ? std::max(0, lo - 120) : 0;
}

// The row of the horizon line's centre in column x: the first run of white
// rows within 6 rows of a guess, scanning down from the sky (the ladder's bars
// below the horizon are white too, but never the first white under the sky).
std::optional<double> horizon_row(const RgbaImage& image, int x, double guess) {
  double sum = 0, weight = 0;
  for (int y = int(guess) - 6; y <= int(guess) + 6; ++y) {
    const double w = whiteness(image, x, y);
    if (w == 0 && weight > 0) break;
    sum += (y + 0.5) * w;
    weight += w;
  }
  if (weight == 0) return std::nullopt;
  return sum / weight;
}

TEST(AdiRender, HorizonMoves193PixelsPerUnitOfPitchAndRestsOnTheWingLine) {
  // Column 90 is clear of the ladder and of the symbol's V; the wing bar there
  // covers rows 74 to 76, so pitches are chosen to keep the line off it.
  const int column = 90;
  const double pitches[] = {-15, -10, -5, 5, 10, 15};
  double sum_p = 0, sum_r = 0, sum_pp = 0, sum_pr = 0;
  for (const double p : pitches) {
    const RgbaImage sphere = render_adi(p, 0, {kSphere});
    const std::optional<double> row = horizon_row(sphere, column, kSymbolPoint.y + 1.93 * p);
    ASSERT_TRUE(row.has_value()) << "no horizon at pitch " << p;
    sum_p += p;
    sum_r += *row;
    sum_pp += p * p;
    sum_pr += p * *row;
  }
  const double n = std::size(pitches);
  const double slope = (n * sum_pr - sum_p * sum_r) / (n * sum_pp - sum_p * sum_p);
  const double at_zero = (sum_r - slope * sum_p) / n;
  EXPECT_NEAR(slope, 1.93, 0.03) << "pixels per unit of pitch, nose up moving the horizon down";
  // The wing bars cover rows 74 to 76 of the gauge (45 to 47 of the window).
  EXPECT_GE(at_zero, 74.0);
  EXPECT_LE(at_zero, 77.0);
}

TEST(AdiRender, HorizonTurnsAgainstTheBank) {
  // A right bank (positive variable 80) turns the horizon counterclockwise: its
  // right end rises. Pitch 8 keeps the line clear of the symbol and inside the disc.
  const int left = 60, right = 85;
  for (const double bank : {-30.0, -20.0, 10.0, 20.0, 30.0}) {
    const RgbaImage sphere = render_adi(8, bank, {kSphere});
    const double turn = -bank * std::numbers::pi / 180.0;
    auto guess = [&](int x) {
      return kSymbolPoint.y + 1.93 * 8 / std::cos(turn) + (x + 0.5 - kSymbolPoint.x) * std::tan(turn);
    };
    const std::optional<double> l = horizon_row(sphere, left, guess(left));
    const std::optional<double> r = horizon_row(sphere, right, guess(right));
    ASSERT_TRUE(l && r) << "bank " << bank;
    const double drawn = std::atan2(*r - *l, double(right - left)) * 180.0 / std::numbers::pi;
    EXPECT_NEAR(drawn, -bank, 1.5) << "bank " << bank;
  }
}

// The direction from the ring's centre to the centroid of its white sky pointer.
std::optional<double> sky_pointer_direction(const RgbaImage& ring) {
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < ring.height; ++y)
    for (int x = 0; x < ring.width; ++x)
      if (ring.alpha(x, y) > 128 && std::min({ring.red(x, y), ring.green(x, y), ring.blue(x, y)}) > 200) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
  if (n == 0) return std::nullopt;
  return direction_degrees(kRingCentre, {sx / n, sy / n});
}

TEST(AdiRender, BankRingTurnsAgainstTheBank) {
  for (const double bank : {0.0, 30.0, -45.0, 90.0, 180.0}) {
    const std::optional<double> pointer = sky_pointer_direction(render_adi(0, bank, {kRing}));
    ASSERT_TRUE(pointer.has_value()) << "bank " << bank;
    EXPECT_NEAR(std::remainder(*pointer + bank, 360.0), 0.0, 2.0) << "bank " << bank << ": pointer at " << *pointer;
  }
}

TEST(AdiRender, AircraftSymbolStaysWhateverThePitchAndBank) {
  auto symbol_pixels = [](const RgbaImage& image) {
    std::vector<std::pair<int, int>> orange;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.red(x, y) > 120 && image.red(x, y) > 2 * image.green(x, y) + 10 && image.blue(x, y) < 40)
          orange.emplace_back(x, y);
    return orange;
  };
  const auto level = symbol_pixels(render_adi(0, 0));
  ASSERT_GT(level.size(), 50u);
  for (const auto& [pitch, bank] : {std::pair{20.0, 0.0}, {-30.0, 45.0}, {10.0, -120.0}})
    EXPECT_EQ(symbol_pixels(render_adi(pitch, bank)), level) << "pitch " << pitch << ", bank " << bank;
}

}  // namespace
