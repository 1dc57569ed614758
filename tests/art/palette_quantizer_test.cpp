// Reducing a drawn picture to an 8-bit palette: named colours stay exact and
// are never handed to blends; the result is the same every time.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "tools/gauge_art/palette_quantizer.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
// One step per channel from black, so a quantizer that merges near colours would lose the
// difference between the two.
constexpr Rgb kSeeThrough{1, 1, 1};

// A smooth picture of far more than 256 colours, with reserved colours dotted in
// and blends right next to them.
RgbImage many_colour_picture() {
  RgbImage image(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) image.at(x, y) = {std::uint8_t(x * 2), std::uint8_t(y * 2), std::uint8_t((x + y) % 7)};
  // Each of the 15 rows used gets all three reserved colours and {2, 2, 2}, which is not reserved
  // but lies next to see-through. The modulo wraps only at i = 126, where x becomes 1, 3 and 5.
  for (int i = 0; i < 128; i += 9) {
    image.at(i, i) = kSeeThrough;
    image.at((i + 3) % 128, i) = {2, 2, 2};
    image.at((i + 5) % 128, i) = kBlack;
    image.at((i + 7) % 128, i) = {222, 99, 0};
  }
  return image;
}

Rgb shown(const IndexedImage& image, int x, int y) { return image.colour_at(x, y); }

TEST(PaletteQuantizer, KeepsReservedColoursExactAndGivesThemToNoOtherPixel) {
  const RgbImage picture = many_colour_picture();
  // The same three colours as the reserved list below, packed as 0xRRGGBB: {222, 99, 0} is
  // 0xDE6300. Keep both lists in step.
  const std::set<std::uint32_t> reserved_keys = {0x000000, 0x010101, 0xDE6300};
  const IndexedImage indexed = quantize(picture, {kBlack, kSeeThrough, {222, 99, 0}});
  ASSERT_LE(indexed.palette.size(), 256u);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const Rgb in = picture.at(x, y), out = shown(indexed, x, y);
      const std::uint32_t in_key = (in.r << 16) | (in.g << 8) | in.b, out_key = (out.r << 16) | (out.g << 8) | out.b;
      if (reserved_keys.contains(in_key)) {
        ASSERT_EQ(out, in) << "(" << x << ", " << y << ")";
      } else {
        // The reverse direction: {2, 2, 2} is only 3 away from see-through in summed channel
        // difference, yet must get some other palette entry.
        ASSERT_FALSE(reserved_keys.contains(out_key)) << "blend at (" << x << ", " << y << ") became reserved";
        EXPECT_LE(std::abs(in.r - out.r) + std::abs(in.g - out.g) + std::abs(in.b - out.b), 48);
      }
    }
}

TEST(PaletteQuantizer, LeavesAPictureOfFewColoursUnchanged) {
  // 20 x 10 gives 200 distinct colours, and black makes 201, so everything fits in 256 entries and
  // no pixel may change.
  RgbImage picture(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) picture.at(x, y) = {std::uint8_t(x * 12), std::uint8_t(y * 25), 7};
  const IndexedImage indexed = quantize(picture, {kBlack});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(shown(indexed, x, y), picture.at(x, y));
}

TEST(PaletteQuantizer, GivesTheSameResultEveryTime) {
  const RgbImage picture = many_colour_picture();
  const IndexedImage first = quantize(picture, {kBlack, kSeeThrough});
  const IndexedImage second = quantize(picture, {kBlack, kSeeThrough});
  // Palette and indices are compared separately, so the same picture with its palette in another
  // order fails too.
  EXPECT_EQ(first.palette, second.palette);
  EXPECT_EQ(first.indices, second.indices);
}

TEST(PaletteQuantizer, RefusesMoreThan256ReservedColours) {
  std::vector<Rgb> reserved;
  // i = 256 gives {0, 1, 0}, so all 257 colours are distinct and dropping duplicates could not
  // bring the list down to 256.
  for (int i = 0; i < 257; ++i) reserved.push_back({std::uint8_t(i % 256), std::uint8_t(i / 256), 0});
  EXPECT_THROW(quantize(RgbImage(2, 2), reserved), std::invalid_argument);
}

}  // namespace
