// The display link's QR code, read back from its terminal text and its
// picture: the same modules as the encoder's, a light quiet zone of four
// modules around them, and the finder patterns in three corners.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "host/draw/image_encoding.h"
#include "host/access/qr_code.h"
#include "host/access/qr_drawing.h"
#include "tests/support/scratch_folder.h"

namespace {

// Tests the QR code of a display link at three stages: the module grid, the text drawn for a
// terminal, and the picture. The grid is checked by its size and finder patterns and then serves
// as the reference: read_back turns terminal text into rows of dark and light, and both those rows
// and the picture's pixels are compared with it, margin included. All but the refusal test start
// from the same link.
const std::string kLink = "http://192.168.1.20:8080/1/display?key=AZaz09-_AZaz09-_AZaz09-_AZaz09-_";

// The dark modules of the terminal text, quiet zone included, read back from its half blocks.
std::vector<std::vector<bool>> read_back(const std::string& text, QrTerminal terminal) {
  std::vector<std::vector<bool>> rows;
  std::istringstream lines(text);
  std::string line;
  // LightOnDark draws the light modules, so a space there is a dark module; in the other two modes
  // the drawn halves are the dark ones.
  const bool drawn_is_dark = terminal != QrTerminal::LightOnDark;
  while (std::getline(lines, line)) {
    if (terminal == QrTerminal::Coloured) {
      EXPECT_TRUE(line.starts_with("\x1b[30;107m") && line.ends_with("\x1b[0m")) << "black on white";
      // The opening colour sequence is 9 bytes and the closing reset 4; only what stands between
      // them is modules.
      line = line.substr(9, line.size() - 9 - 4);
    }
    std::vector<bool> upper, lower;
    for (std::size_t i = 0; i < line.size();) {
      bool up = false, low = false;
      if (line[i] == ' ') {
        i += 1;
      } else {
        // A block character takes 3 bytes in UTF-8 where a space takes 1, so i is a byte position
        // and not the module's column.
        const std::string block = line.substr(i, 3);
        up = block == "\u2580" || block == "\u2588";
        low = block == "\u2584" || block == "\u2588";
        EXPECT_TRUE(up || low) << "no half block at " << i;
        i += 3;
      }
      upper.push_back(up == drawn_is_dark);
      lower.push_back(low == drawn_is_dark);
    }
    rows.push_back(upper);
    rows.push_back(lower);
  }
  return rows;
}

void expect_finder_at(const QrCode& code, int left, int top) {
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      // The pattern is a dark 7 by 7 ring, a light ring inside it and a dark 3 by 3 centre: (1, 3)
      // is in neither part and must be light.
      const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
      const bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
      EXPECT_EQ(code.is_dark(left + x, top + y), ring || centre) << left + x << "," << top + y;
    }
}

TEST(QrCode, ALinkIsASquareOfModulesWithFinderPatternsInThreeCorners) {
  const QrCode code = make_qr_code(kLink);
  EXPECT_EQ((code.size - 17) % 4, 0);  // 17 + 4 per version
  EXPECT_GE(code.size, 25);
  EXPECT_LE(code.size, 45);  // few enough modules to photograph on a terminal
  expect_finder_at(code, 0, 0);
  expect_finder_at(code, code.size - 7, 0);
  expect_finder_at(code, 0, code.size - 7);
  EXPECT_GT(make_qr_code(kLink + kLink).size, code.size);
}

TEST(QrCode, TextThatCannotBeACodeIsRefused) {
  EXPECT_THROW(make_qr_code(""), std::invalid_argument);
  // The length 3 is passed so that the string keeps its zero byte; built from the literal alone it
  // would end after the "a".
  EXPECT_THROW(make_qr_code(std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_THROW(make_qr_code(std::string(kQrTextLimit + 1, 'a')), std::invalid_argument);
  EXPECT_NO_THROW(make_qr_code(std::string(kQrTextLimit, 'a')));
}

TEST(QrCode, TheTerminalTextReadsBackAsTheCodeInAQuietZoneForEveryTerminal) {
  const QrCode code = make_qr_code(kLink);
  const int side = code.size + 2 * kQrQuietZone;
  for (const QrTerminal terminal : {QrTerminal::Coloured, QrTerminal::LightOnDark, QrTerminal::DarkOnLight}) {
    SCOPED_TRACE(int(terminal));
    const std::vector<std::vector<bool>> rows = read_back(qr_terminal_text(code, terminal), terminal);
    ASSERT_EQ(rows.size(), std::size_t(side + 1));  // an odd count: half a line past the quiet zone
    for (int y = 0; y < side; ++y) {
      ASSERT_EQ(rows[std::size_t(y)].size(), std::size_t(side));
      for (int x = 0; x < side; ++x)
        EXPECT_EQ(rows[std::size_t(y)][std::size_t(x)],
                  code.is_dark_within_margin(x - kQrQuietZone, y - kQrQuietZone))
            << x << "," << y;
    }
  }
}

TEST(QrCode, ThePictureIsBlackModulesOnWhiteWithTheQuietZone) {
  const QrCode code = make_qr_code(kLink);
  const RgbaImage picture = qr_picture(code, 6);
  const int side = (code.size + 2 * kQrQuietZone) * 6;
  ASSERT_EQ(picture.width, side);
  ASSERT_EQ(picture.height, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Whole division gives all 6 pixels of a module the same coordinate, and the shift puts the
      // code's corner at 0: with a margin of 4, pixels 0 to 5 are module -4 and pixel 24 starts
      // module 0.
      const bool dark = code.is_dark_within_margin(x / 6 - kQrQuietZone, y / 6 - kQrQuietZone);
      ASSERT_EQ(picture.at(x, y), dark ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
    }
  const std::string png = encode_png(picture);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string path = write_scratch_file("display_link.png", png);
  const RgbaImage read = read_png(path);
  EXPECT_EQ(read.pixels, picture.pixels);
}

}  // namespace
