#pragma once
// The panel's paints at one scale, as pages take them. Each paint that changed
// something gets the next number and its boxes are kept (the latest few), so a
// page holding paint N is sent the boxes changed since, or the whole panel when
// N is too old to tell; each box's picture is encoded once for every page.
//
// Paint numbers start from a base of this history's own, far from any other's,
// so a page holding a paint of an earlier server or panel is sent the whole panel.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/draw/panel_painter.h"
#include "host/draw/pixel_box.h"
#include "host/draw/rgba_image.h"
#include "host/run/panel.h"

enum class PictureFormat { Png, WebP };


class PaintHistory {
 public:
  PaintHistory(const Panel& panel, double scale);

  double scale() const { return scale_; }
  // The rounds changed the panel: the next paint draws.
  void mark_changed() { changed_ = true; }

  // The calls below draw or read the picture: under the panel's lock.
  // Paints what the rounds changed; the latest paint's number.
  std::uint64_t paint();
  // What changed after paint `since` (0: nothing held), cut from the picture.
  struct Cut {
    std::uint64_t paint = 0;
    int width = 0, height = 0;
    bool whole = false;
    std::vector<PixelBox> boxes;
    std::vector<RgbaImage> pictures;  // one per box
  };
  Cut cut(std::uint64_t since);
  const RgbaImage& picture();

  // A box's picture as base64 text, encoded once for every page that asks.
  // Any thread, outside the panel's lock.
  std::string encoded(std::uint64_t paint, const PixelBox& box, PictureFormat format, const RgbaImage& picture);

 private:
  struct Paint {
    std::uint64_t number;
    std::vector<PixelBox> boxes;
  };
  std::vector<PixelBox> boxes_per_gauge(const std::vector<PixelBox>& boxes) const;

  const Panel& panel_;
  double scale_;
  PanelPainter painter_;
  bool changed_ = true;
  std::uint64_t number_;
  std::deque<Paint> paints_;  // the latest that changed something

  struct EncodedBox {
    std::uint64_t paint;
    PixelBox box;
    PictureFormat format;
    bool operator==(const EncodedBox&) const = default;
  };
  std::mutex encoded_mutex_;
  std::deque<std::pair<EncodedBox, std::string>> encoded_;
};

std::string encode_picture(const RgbaImage& picture, PictureFormat format);
const char* media_type(PictureFormat format);
