#include "host/access/qr_drawing.h"

#include <algorithm>

namespace {

// The half blocks by which of the two modules, upper and lower, are drawn.
constexpr const char* kNeither = " ";
constexpr const char* kUpper = "\u2580";
constexpr const char* kLower = "\u2584";
constexpr const char* kBoth = "\u2588";
constexpr const char* kBlackOnWhite = "\x1b[30;107m";
constexpr const char* kPlainColours = "\x1b[0m";

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

}  // namespace

std::string qr_terminal_text(const QrCode& code, QrTerminal terminal) {
  // Light text on a dark terminal draws what should be light; otherwise the text draws the dark modules.
  const bool draw_dark = terminal != QrTerminal::LightOnDark;
  const auto drawn = [&](int x, int y) { return code.is_dark_within_margin(x, y) == draw_dark; };
  const int first = -kQrQuietZone, end = code.size + kQrQuietZone;
  std::string text;
  for (int y = first; y < end; y += 2) {
    if (terminal == QrTerminal::Coloured) text += kBlackOnWhite;
    for (int x = first; x < end; ++x) {
      // Past the last row (an odd count) is below the quiet zone: drawn as the terminal's own.
      const bool upper = drawn(x, y), lower = y + 1 < end && drawn(x, y + 1);
      text += upper ? (lower ? kBoth : kUpper) : (lower ? kLower : kNeither);
    }
    if (terminal == QrTerminal::Coloured) text += kPlainColours;
    text += '\n';
  }
  return text;
}

RgbaImage qr_picture(const QrCode& code, int module_pixels) {
  module_pixels = std::clamp(module_pixels, 1, 64);
  const int side = (code.size + 2 * kQrQuietZone) * module_pixels;
  RgbaImage picture(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      picture.pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)] =
          code.is_dark_within_margin(x / module_pixels - kQrQuietZone, y / module_pixels - kQrQuietZone) ? kBlack
                                                                                                         : kWhite;
  return picture;
}
