#include "host/workbench/paint_history.h"

#include <cmath>
#include <random>

#include "host/draw/image_encoding.h"
#include "host/draw/panel_scale.h"
#include "host/json/base64.h"
#include "host/workbench/stacked_boxes.h"

namespace {

constexpr std::size_t kEncodedBoxesKept = 32;  // the pictures of the latest paints, for the pages asking alike

// A random multiple of 2^20 below 2^51: far from any other history's numbers,
// and exact in the page's JavaScript.
std::uint64_t first_paint_number() {
  std::random_device random;
  return (std::uint64_t(random()) % (1u << 31) + 1) << 20;
}

}  // namespace

PaintHistory::PaintHistory(const PanelSnapshot& first, double scale)
    : scale_(scale), shown_(first), painter_(shown_, scale), number_(first_paint_number()) {
  paint(first);
}

void PaintHistory::paint(const PanelSnapshot& now) {
  shown_.show(now);
  std::vector<PixelBox> boxes = painter_.paint();
  if (boxes.empty()) return;
  paints_.push_back({++number_, std::move(boxes)});
  if (paints_.size() > kPaintsKept) paints_.pop_front();
}

bool PaintHistory::knows(std::uint64_t since) const {
  return since == number_ || (since != 0 && since < number_ && !paints_.empty() && since + 1 >= paints_.front().number);
}

PaintHistory::Cut PaintHistory::cut_changes(std::uint64_t since) const {
  Cut cut;
  cut.paint = number_;
  const RgbaImage& picture = painter_.picture();
  cut.width = picture.width;
  cut.height = picture.height;
  if (since == number_) return cut;
  if (knows(since)) {
    for (const Paint& paint : paints_)
      if (paint.number > since) cut.boxes.insert(cut.boxes.end(), paint.boxes.begin(), paint.boxes.end());
    // Fewer pictures of the same pixels: each costs its own encoding and headers.
    join_stacked(cut.boxes);
    if (cut.boxes.size() > kBoxesPerAnswer) cut.boxes = boxes_per_gauge(cut.boxes);
  } else {
    cut.whole = true;
    cut.boxes = {PixelBox{0, 0, picture.width, picture.height}};
  }
  for (const PixelBox& box : cut.boxes) cut.pictures.push_back(crop(picture, box));
  return cut;
}

// Too many boxes to send one by one: for each gauge the box around its changed
// boxes, so a still gauge between two moving ones is not sent again.
std::vector<PixelBox> PaintHistory::boxes_per_gauge(const std::vector<PixelBox>& boxes) const {
  std::vector<PixelBox> merged;
  PixelBox elsewhere{0, 0, 0, 0};
  std::vector<PixelBox> per_gauge(shown_.gauge_count(), PixelBox{0, 0, 0, 0});
  for (const PixelBox& box : boxes) {
    bool placed = false;
    for (std::size_t g = 0; g < per_gauge.size() && !placed; ++g) {
      const PixelBox area = scaled_placement(shown_.gauge(g).layout, scale_);
      if (intersection(box, area) == box) {
        per_gauge[g] = bounding_union(per_gauge[g], box);
        placed = true;
      }
    }
    if (!placed) elsewhere = bounding_union(elsewhere, box);
  }
  for (const PixelBox& box : per_gauge)
    if (!is_empty(box)) merged.push_back(box);
  if (!is_empty(elsewhere)) merged.push_back(elsewhere);
  merge_overlapping(merged);
  join_stacked(merged);
  return merged;
}

std::string PaintHistory::encoded(std::uint64_t paint, const PixelBox& box, PictureFormat format,
                                  const RgbaImage& picture) {
  const EncodedBox key{paint, box, format};
  {
    const std::lock_guard lock(encoded_mutex_);
    for (const auto& [k, data] : encoded_)
      if (k == key) return data;
  }
  // Sent every round and decoded at once: encoded for speed over size.
  std::string data = base64(format == PictureFormat::Png ? encode_png_quickly(picture) : encode_webp(picture));
  const std::lock_guard lock(encoded_mutex_);
  encoded_.emplace_back(key, data);
  if (encoded_.size() > kEncodedBoxesKept) encoded_.pop_front();
  return data;
}
