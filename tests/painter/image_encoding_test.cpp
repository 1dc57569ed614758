// Pictures as PNG bytes: the quick encoding the push sends every round keeps
// the pixels as the file encoding does.
#include <gtest/gtest.h>

#include <fstream>

#include "host/draw/image_encoding.h"
#include "host/draw/rgba_image.h"
#include "tests/support/scratch_folder.h"

namespace {

RgbaImage read_back(const std::string& name, const std::string& bytes) {
  return read_png(write_scratch_file(name, bytes));
}

TEST(ImageEncoding, AQuickPngKeepsEveryPixel) {
  RgbaImage image(37, 11);  // an odd width: rows of no round length
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = (std::uint32_t(i * 2654435761u) & 0x00FFFFFFu) | (i % 3 == 0 ? 0xFF000000u : 0u);
  const std::string quick = encode_png_quickly(image);
  EXPECT_EQ(quick.substr(1, 3), "PNG");
  const RgbaImage back = read_back("quick.png", quick);
  ASSERT_EQ(back.width, image.width);
  ASSERT_EQ(back.height, image.height);
  // Read back premultiplied: a transparent pixel keeps no colour.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t kept = image.pixels[i] >> 24 == 0xFF ? image.pixels[i] : 0u;
    EXPECT_EQ(back.pixels[i], kept) << "pixel " << i;
  }
  // Opaque, both encodings give the same picture.
  RgbaImage opaque = image;
  for (std::uint32_t& p : opaque.pixels) p |= 0xFF000000u;
  EXPECT_EQ(read_back("quick_opaque.png", encode_png_quickly(opaque)).pixels,
            read_back("file_opaque.png", encode_png(opaque)).pixels);
}

}  // namespace
