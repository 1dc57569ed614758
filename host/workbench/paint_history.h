#pragma once
// The panel's paints at one scale, as pages take them. It paints from its own
// copy of the panel's scene (panel_snapshot.h), brought up to each later
// snapshot, so it paints on any thread while the panel runs on. Each paint that
// changed something gets the next number and its boxes are kept (the latest
// few), so a page holding paint N is sent the boxes changed since, or the whole
// panel when N is too old to tell; each box's picture is encoded once for every
// page.
//
// Paint numbers start from a base of this history's own, far from any other's,
// so a page holding a paint of an earlier server or panel is sent the whole panel.
//
// Not for use from several threads at once, but for encoded().
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/draw/image_encoding.h"
#include "host/draw/panel_painter.h"
#include "host/draw/pixel_box.h"
#include "host/draw/rgba_image.h"
#include "host/run/panel_snapshot.h"

class PaintHistory {
 public:
  // The latest paints whose boxes are kept: a page holding an older one is sent the whole panel.
  static constexpr std::size_t kPaintsKept = 64;
  // The most boxes a cut gives one by one; past it, the box around each gauge's changed boxes.
  static constexpr std::size_t kBoxesPerAnswer = 16;

  // Throws std::invalid_argument for a scale the panel cannot be drawn at.
  PaintHistory(const PanelSnapshot& first, double scale);

  // Paints `now`, a later snapshot of the same panel.
  void paint(const PanelSnapshot& now);
  std::uint64_t latest() const { return number_; }
  // Whether the changes after paint `since` can be told, rather than the whole panel sent.
  bool knows(std::uint64_t since) const;

  // What changed after paint `since` (0: nothing held), cut from the picture as last painted.
  struct Cut {
    std::uint64_t paint = 0;
    int width = 0, height = 0;
    bool whole = false;
    std::vector<PixelBox> boxes;
    std::vector<RgbaImage> pictures;  // one per box
  };
  Cut cut_changes(std::uint64_t since) const;
  const RgbaImage& picture() const { return painter_.picture(); }

  // A box's picture as base64 text, encoded once for every page that asks.
  // Any thread.
  std::string encoded(std::uint64_t paint, const PixelBox& box, PictureFormat format, const RgbaImage& picture);

 private:
  struct Paint {
    std::uint64_t number;
    std::vector<PixelBox> boxes;
  };
  std::vector<PixelBox> boxes_per_gauge(const std::vector<PixelBox>& boxes) const;

  double scale_;
  PanelSnapshot shown_;  // what the painter paints: the last snapshot painted
  PanelPainter painter_;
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
