#pragma once
// A QR code of a link (libqrencode), so a tablet's camera opens the display:
// its modules, dark or light, without the quiet zone around them. Error
// correction at level M, which a photo of a screen reads well.
#include <cstddef>
#include <string_view>
#include <vector>

// The light margin, in modules, a reader needs around the code.
inline constexpr int kQrQuietZone = 4;
// Longer than any link the server makes; a code of more is too dense to photograph.
inline constexpr std::size_t kQrTextLimit = 1024;

struct QrCode {
  int size = 0;  // modules on a side
  std::vector<bool> dark;  // row by row

  bool is_dark(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
  // Counting the quiet zone: outside the code is light.
  bool is_dark_within_margin(int x, int y) const {
    return x >= 0 && y >= 0 && x < size && y < size && is_dark(x, y);
  }
};

// Throws std::invalid_argument for empty text, text with a NUL or longer than
// kQrTextLimit; std::runtime_error when the encoder fails.
QrCode make_qr_code(std::string_view text);
