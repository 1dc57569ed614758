#include "host/draw/image_encoding.h"

#include <webp/encode.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "host/draw/cairo_handles.h"

namespace {

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string encode_png(const RgbaImage& image) {
  const CairoSurface surface = surface_from_image(image);
  std::string bytes;
  if (cairo_surface_write_to_png_stream(surface.get(), append_bytes, &bytes) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot encode a PNG picture");
  return bytes;
}

std::string encode_webp(const RgbaImage& image) {
  std::string rgba(image.pixels.size() * 4, '\0');
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t p = image.pixels[i];
    rgba[4 * i] = char(p >> 16 & 0xFF);
    rgba[4 * i + 1] = char(p >> 8 & 0xFF);
    rgba[4 * i + 2] = char(p & 0xFF);
    rgba[4 * i + 3] = char(p >> 24);
  }
  std::uint8_t* output = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(reinterpret_cast<const std::uint8_t*>(rgba.data()), image.width,
                                                  image.height, image.width * 4, &output);
  const std::unique_ptr<std::uint8_t, void (*)(void*)> owned(output, WebPFree);
  if (size == 0) throw std::runtime_error("cannot encode a WebP picture");
  return std::string(reinterpret_cast<const char*>(output), size);
}

RgbaImage crop(const RgbaImage& image, const PixelBox& box) {
  const int x0 = std::clamp(box.x, 0, image.width), y0 = std::clamp(box.y, 0, image.height);
  const int x1 = std::clamp(box.x + box.width, x0, image.width), y1 = std::clamp(box.y + box.height, y0, image.height);
  RgbaImage out(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y)
    std::copy_n(image.pixels.begin() + std::ptrdiff_t(y) * image.width + x0, x1 - x0,
                out.pixels.begin() + std::ptrdiff_t(y - y0) * out.width);
  return out;
}
