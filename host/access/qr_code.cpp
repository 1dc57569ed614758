#include "host/access/qr_code.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

QrCode make_qr_code(std::string_view text) {
  if (text.empty() || text.size() > kQrTextLimit || text.find('\0') != std::string_view::npos)
    throw std::invalid_argument("a QR code is made of 1 to " + std::to_string(kQrTextLimit) +
                                " bytes of text without a NUL");
  const std::string terminated(text);
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
      QRcode_encodeString(terminated.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
  if (!encoded) throw std::runtime_error(std::string("cannot make a QR code (") + std::strerror(errno) + ")");
  QrCode code;
  code.size = encoded->width;
  code.dark.resize(std::size_t(code.size) * std::size_t(code.size));
  // The lowest bit of each byte is the module's colour; the others say what part of the code it is.
  for (std::size_t i = 0; i < code.dark.size(); ++i) code.dark[i] = (encoded->data[i] & 1) != 0;
  return code;
}
