/*
 * Turns an RgbaImage into PNG or lossless WebP bytes in a std::string, and cuts boxes out of
 * pictures. The quick PNG and the WebP routes first unpack the pixels with rgba_bytes, while
 * encode_png goes through a cairo surface. Both PNG routes grow the caller's string from a
 * callback as the library emits data. A failure the library reports becomes std::runtime_error, so
 * no partial bytes are returned.
 */
#include "host/draw/image_encoding.h"

#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "host/draw/cairo_handles.h"

namespace {

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Each pixel as four bytes, R, G, B, A.
std::vector<std::uint8_t> rgba_bytes(const RgbaImage& image) {
  // Shifting gives the same byte order on any machine: 0x80FF4020 becomes FF 40 20 80.
  std::vector<std::uint8_t> rgba(image.pixels.size() * 4);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t p = image.pixels[i];
    rgba[4 * i] = std::uint8_t(p >> 16);
    rgba[4 * i + 1] = std::uint8_t(p >> 8);
    rgba[4 * i + 2] = std::uint8_t(p);
    rgba[4 * i + 3] = std::uint8_t(p >> 24);
  }
  return rgba;
}

void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// libpng reports a failure by a long jump back here: nothing between holds a destructor.
bool write_png_quickly(const std::uint8_t* rgba, int width, int height, std::string* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 on the first pass; a later libpng error comes back here with another value, so
  // one branch frees the structs for either failure. Bytes already appended to out stay there.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, append_png_bytes, nullptr);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  // The row offset is widened before multiplying, so a large picture cannot overflow int.
  for (int y = 0; y < height; ++y) png_write_row(png, rgba + std::size_t(y) * std::size_t(width) * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encode_png_quickly(const RgbaImage& image) {
  const std::vector<std::uint8_t> rgba = rgba_bytes(image);
  std::string bytes;
  // An empty picture is refused before libpng is called at all.
  if (image.width <= 0 || image.height <= 0 || !write_png_quickly(rgba.data(), image.width, image.height, &bytes))
    throw std::runtime_error("cannot encode a PNG picture");
  return bytes;
}

std::string encode_png(const RgbaImage& image) {
  const CairoSurface surface = surface_from_image(image);
  std::string bytes;
  if (cairo_surface_write_to_png_stream(surface.get(), append_bytes, &bytes) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot encode a PNG picture");
  return bytes;
}

std::string encode_webp(const RgbaImage& image) {
  const std::vector<std::uint8_t> rgba = rgba_bytes(image);
  std::uint8_t* output = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), image.width, image.height, image.width * 4, &output);
  // The buffer is WebP's own, so WebPFree must release it; owning it before the size check also
  // covers a throw while the string is built.
  const std::unique_ptr<std::uint8_t, void (*)(void*)> owned(output, WebPFree);
  if (size == 0) throw std::runtime_error("cannot encode a WebP picture");
  return std::string(reinterpret_cast<const char*>(output), size);
}

RgbaImage crop(const RgbaImage& image, const PixelBox& box) {
  const int x0 = std::clamp(box.x, 0, image.width), y0 = std::clamp(box.y, 0, image.height);
  // The lower bound x0 keeps the width from going negative. In a picture 100 wide, a box at -5 of
  // width 20 gives columns 0 to 14; one at 120 gives x0 = x1 = 100, an empty picture.
  const int x1 = std::clamp(box.x + box.width, x0, image.width), y1 = std::clamp(box.y + box.height, y0, image.height);
  RgbaImage out(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y)
    std::copy_n(image.pixels.begin() + std::ptrdiff_t(y) * image.width + x0, x1 - x0,
                out.pixels.begin() + std::ptrdiff_t(y - y0) * out.width);
  return out;
}

std::string encode_picture(const RgbaImage& image, PictureFormat format) {
  return format == PictureFormat::Png ? encode_png(image) : encode_webp(image);
}
