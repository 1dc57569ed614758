// The two textures the sprites move behind their windows: the attitude sphere
// (sky, horizon and pitch ladder) and the bank ring with its sky pointer.
#include <cmath>

#include "gauges/adi/art/adi_art.h"
#include "gauges/adi/art/adi_colours.h"
#include "tools/gauge_art/pixel_shapes.h"

namespace {

constexpr int kHorizonTop = 130;     // rows 130 and 131 are the horizon line
constexpr int kLadderCentre = 126;   // column the ladder is centred on
constexpr int kLongHalfWidth = 10;   // long bars: columns 116 to 136
constexpr int kShortHalfWidth = 2;   // short bars: columns 124 to 128

struct LadderBar {
  int top_row;  // every bar is two rows thick
  int half_width;
};

// Eleven rows apart above the horizon, thirteen below, long and short in turn.
constexpr LadderBar kBarsAbove[] = {
    {125, kShortHalfWidth}, {119, kLongHalfWidth}, {114, kShortHalfWidth}, {108, kLongHalfWidth},
    {103, kShortHalfWidth}, {97, kLongHalfWidth},  {92, kShortHalfWidth},  {86, kLongHalfWidth},
    {81, kShortHalfWidth},  {75, kLongHalfWidth},  {70, kShortHalfWidth},  {64, kLongHalfWidth},
};
constexpr LadderBar kBarsBelow[] = {
    {136, kShortHalfWidth}, {143, kLongHalfWidth}, {149, kShortHalfWidth}, {156, kLongHalfWidth},
    {162, kShortHalfWidth}, {169, kLongHalfWidth}, {175, kShortHalfWidth}, {182, kLongHalfWidth},
    {188, kShortHalfWidth}, {195, kLongHalfWidth}, {201, kShortHalfWidth}, {208, kLongHalfWidth},
};

void paint_bar(RgbImage& image, const LadderBar& bar, Rgb colour) {
  for (int y = bar.top_row; y < bar.top_row + 2; ++y)
    for (int x = kLadderCentre - bar.half_width; x <= kLadderCentre + bar.half_width; ++x) image.at(x, y) = colour;
}

constexpr Point kRingCentre = pixel_centre(127, 127);
constexpr double kRingOuter = 46.5;  // rows and columns 81 to 173
constexpr double kRingInner = 39.5;  // 79 across, the hole the sphere fills

Rgb ring_blue(int row) {
  // Darker at the top of the ring, lighter toward its middle row.
  const double t = (row - 81) / double(127 - 81);
  auto mix = [t](int a, int b) { return std::uint8_t(std::lround(a + t * (b - a))); };
  return {mix(kAdiRingTopDark.r, kAdiRingTopLight.r), mix(kAdiRingTopDark.g, kAdiRingTopLight.g),
          mix(kAdiRingTopDark.b, kAdiRingTopLight.b)};
}

// A triangle with its apex at (127, 81), five pixels wide (125 to 129) on row 86.
bool pointer_covers(int x, int y) {
  if (y < 81 || y > 86) return false;
  const int half_width = int(std::lround((y - 81) * 0.4));
  return std::abs(x - 127) <= half_width;
}

}  // namespace

void draw_adi_attitude_texture(RgbImage& image) {
  for (int y = 0; y < image.height; ++y) {
    const Rgb band = y < kHorizonTop ? kAdiSky : y < kHorizonTop + 2 ? kAdiHorizonWhite : kAdiGround;
    for (int x = 0; x < image.width; ++x) image.at(x, y) = band;
  }
  for (const LadderBar& bar : kBarsAbove) paint_bar(image, bar, kAdiGround);
  for (const LadderBar& bar : kBarsBelow) paint_bar(image, bar, kAdiHorizonWhite);
}

void draw_adi_ring_texture(RgbImage& image) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (!disc_covers(kRingCentre, kRingOuter, x, y) || disc_covers(kRingCentre, kRingInner, x, y)) continue;
      image.at(x, y) = y <= 127 ? ring_blue(y) : kAdiGround;
    }
  paint_pixels(image, kAdiPointerWhite, pointer_covers);
}
