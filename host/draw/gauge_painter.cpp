/*
 * Repaints a gauge by comparing each element's state with what was last drawn. paint() gathers the
 * boxes that changed elements covered before and cover now, and recompose() wipes those boxes to
 * the background and draws the elements reaching them on the kept surface. When nothing has been
 * painted yet or the element tree differs, paint_whole() rebuilds the per-element records and
 * redraws everything. The records tree_, shown_ and covers_ share one index, the element's place
 * in walking order. Drawn boxes also queue in unconverted_ until picture() copies them into the
 * RGBA image.
 */
#include "host/draw/gauge_painter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/draw/scaled_boxes.h"

namespace {

// The stride counts bytes, so the row offset is added before the cast to pixels.
std::uint32_t* row_of(cairo_surface_t* surface, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                          std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface));
}

bool touches(const std::vector<PixelBox>& covers, const std::vector<PixelBox>& boxes) {
  for (const PixelBox& cover : covers)
    for (const PixelBox& box : boxes)
      if (overlap(cover, box)) return true;
  return false;
}

}  // namespace

// The asked size stays 0 x 0, which paint_whole() reads as the size of the layers.
GaugePainter::GaugePainter(const GaugeScene& gauge) : gauge_(gauge), layers_(std::make_unique<GaugeLayers>(gauge)) {}

GaugePainter::GaugePainter(const GaugeScene& gauge, int width, int height)
    : gauge_(gauge), asked_width_(width), asked_height_(height) {
  // Refused here because paint_whole() would take a size of 0 or less as a request for the gauge's
  // own size.
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("a gauge cannot be painted " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels large");
  layers_ = std::make_unique<GaugeLayers>(gauge);
}

GaugePainter::Shown GaugePainter::shown(const ElementState& state) {
  Shown now;
  now.failure = state.failure;
  now.angle = state.angle;
  std::copy(std::begin(state.sprite), std::end(state.sprite), std::begin(now.sprite));
  now.text = state.text;
  now.picture = state.picture;
  return now;
}

// Compares the same fields that shown() copies; a field added to one belongs in the other, or its
// changes are not redrawn. Numbers are compared exactly, so the smallest turn of a needle counts.
bool GaugePainter::same(const Shown& last, const ElementState& now) {
  return last.failure == now.failure && last.angle == now.angle && last.sprite[0] == now.sprite[0] &&
         last.sprite[1] == now.sprite[1] && last.sprite[2] == now.sprite[2] && last.picture == now.picture &&
         last.text == now.text;
}

// The order matters as well as the addresses, since paint() pairs states[i] with shown_[i] and
// covers_[i].
bool GaugePainter::same_tree() const {
  const std::vector<ElementState>& states = gauge_.elements();
  if (states.size() != tree_.size()) return false;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].address != tree_[i]) return false;
  return true;
}

std::vector<PixelBox> GaugePainter::paint() {
  const std::vector<ElementState>& states = gauge_.elements();
  if (!gauge_.loaded() || states.empty()) throw std::logic_error("a gauge is drawn only while it is installed");
  if (!painted_ || !same_tree()) return paint_whole();

  std::vector<PixelBox> boxes;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (same(shown_[i], states[i])) continue;
    // The old boxes are taken before they are replaced: a needle going from 10 to 20 degrees needs
    // the background back where it stood at 10, and drawing where it stands at 20.
    boxes.insert(boxes.end(), covers_[i].begin(), covers_[i].end());
    covers_[i].clear();
    cover(states[i], covers_[i]);
    boxes.insert(boxes.end(), covers_[i].begin(), covers_[i].end());
    shown_[i] = shown(states[i]);
  }
  if (boxes.empty()) return boxes;
  const PixelBox whole{0, 0, width_, height_};
  // An element can reach past the picture's edge, and recompose() writes rows straight into
  // memory, so the boxes are cut to the picture first.
  for (PixelBox& box : boxes) box = intersection(box, whole);
  merge_overlapping(boxes);
  // shown_ already holds the new state, so a later comparison alone would find nothing left to
  // redraw.
  painted_ = false;  // until the boxes are drawn: a paint that throws leaves the next one whole
  recompose(boxes);
  painted_ = true;
  return boxes;
}

std::vector<PixelBox> GaugePainter::paint_whole() {
  // Installed again (or another gauge): its bitmaps and size may differ.
  if (!tree_.empty() && !same_tree()) {
    // The stretched copy was made from the old layers' background, so it goes with them. An empty
    // tree_ means a first paint, which uses the constructor's layers.
    layers_ = std::make_unique<GaugeLayers>(gauge_);
    stretched_background_.reset();
  }
  const std::vector<ElementState>& states = gauge_.elements();
  const int width = asked_width_ > 0 ? asked_width_ : layers_->width();
  const int height = asked_height_ > 0 ? asked_height_ : layers_->height();
  // The context draws on one particular surface, so the two are replaced together; at an unchanged
  // size both are reused.
  if (!surface_ || width_ != width || height_ != height) {
    width_ = width;
    height_ = height;
    surface_ = make_surface(width_, height_);
    cr_ = make_context(surface_.get());
  }
  // Settled before the loop below, because cover() scales its boxes only if a stretched background
  // exists. An asked size equal to the gauge's own counts as unstretched.
  if (width_ == layers_->width() && height_ == layers_->height()) stretched_background_.reset();
  else if (!stretched_background_) stretch_background();
  tree_.clear();
  shown_.clear();
  covers_.assign(states.size(), {});
  for (std::size_t i = 0; i < states.size(); ++i) {
    tree_.push_back(states[i].address);
    shown_.push_back(shown(states[i]));
    cover(states[i], covers_[i]);
  }
  std::vector<PixelBox> boxes{{0, 0, width_, height_}};
  recompose(boxes);
  painted_ = true;
  return boxes;
}

// The background at the picture's size, once for all paints: scaled as a
// picture is scaled on screen, filtered, its edges padded.
void GaugePainter::stretch_background() {
  // A gauge 200 x 100 asked for at 300 x 150 gets 1.5 both ways; the two scales are separate, so
  // the proportions may change.
  scale_x_ = double(width_) / layers_->width();
  scale_y_ = double(height_) / layers_->height();
  reach_x_ = filter_reach(scale_x_) + 1;
  reach_y_ = filter_reach(scale_y_) + 1;
  CairoSurface stretched = make_surface(width_, height_);
  const CairoContext cr = make_context(stretched.get());
  paint_scaled(cr.get(), layers_->background(), scale_x_, scale_y_);
  if (const cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot scale the gauge's background: ") + cairo_status_to_string(status));
  // recompose() reads these pixels directly, so cairo must finish its drawing first. The member is
  // set last, so a failure above leaves stretched() false.
  cairo_surface_flush(stretched.get());
  stretched_background_ = std::move(stretched);
}

// What drawing the element can touch, in picture pixels.
void GaugePainter::cover(const ElementState& state, std::vector<PixelBox>& boxes) {
  // Only the boxes added by this call are scaled; those already in the list are left as they are.
  const std::size_t first = boxes.size();
  layers_->cover(state, boxes);
  if (!stretched()) return;
  for (std::size_t i = first; i < boxes.size(); ++i) boxes[i] = scaled_box(boxes[i], scale_x_, scale_y_, reach_x_, reach_y_);
}

// Every pixel of the boxes drawn afresh: the background, then each element that
// reaches them, in tree order.
void GaugePainter::recompose(const std::vector<PixelBox>& boxes) {
  const std::vector<ElementState>& states = gauge_.elements();
  cairo_surface_t* target = surface_.get();
  // The corners too, drawn alike, keep every pixel as a whole redraw draws it (clip_to_boxes).
  const std::vector<PixelBox> drawn = with_corners(boxes, width_, height_);
  // The background, which drawn on nothing is its own keyed pixels, is copied in.
  const bool background = states.front().kind == kStaticImageElement && states.front().failure != FailureResponse::Hide;
  // Rows are copied one to one at the same coordinates, so the source must have the picture's
  // size.
  cairo_surface_t* background_pixels = stretched() ? stretched_background_.get() : layers_->background();
  cairo_surface_flush(target);
  for (const PixelBox& box : drawn) {
    for (int y = box.y; y < box.y + box.height; ++y) {
      // Without a background the row is cleared to transparent, or the elements would be blended
      // over their last drawing.
      std::uint32_t* row = row_of(target, y) + box.x;
      if (background) std::memcpy(row, row_of(background_pixels, y) + box.x, std::size_t(box.width) * 4);
      else std::memset(row, 0, std::size_t(box.width) * 4);
    }
    // Tells cairo that the pixels changed behind its back, before it draws on them again.
    cairo_surface_mark_dirty_rectangle(target, box.x, box.y, box.width, box.height);
  }

  cairo_t* cr = cr_.get();
  cairo_save(cr);
  clip_to_boxes(cr, drawn, width_, height_);
  // Set after the clip, whose boxes are already in picture pixels and would otherwise be scaled
  // too.
  if (stretched()) cairo_scale(cr, scale_x_, scale_y_);  // elements are drawn in gauge pixels
  try {
    // Element 0 is skipped when its pixels were copied in above. Unchanged elements are drawn
    // again where they reach a wiped box, corners included.
    for (std::size_t i = background ? 1 : 0; i < states.size(); ++i)
      if (touches(covers_[i], drawn)) layers_->draw(cr, i);
  } catch (...) {
    cr_ = make_context(target);  // a fresh context, not one left clipped
    throw;
  }
  // Drops the clip and the scale, so the next paint starts from plain picture pixels.
  cairo_restore(cr);
  if (const cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS) {
    cr_ = make_context(target);  // an error sticks to a context
    throw std::runtime_error(std::string("cannot draw the gauge: ") + cairo_status_to_string(status));
  }

  // The corners were rewritten too, so they are queued with the rest. With 60 boxes waiting, 6
  // more make 66, and the list becomes one box for the whole picture.
  unconverted_.insert(unconverted_.end(), drawn.begin(), drawn.end());
  // Never asked for the picture (a panel's gauge), the list stays short.
  if (unconverted_.size() > 64) unconverted_.assign(1, PixelBox{0, 0, width_, height_});
}

const RgbaImage& GaugePainter::picture() const {
  // A new image holds nothing yet, so the whole surface is queued for it, replacing the smaller
  // boxes.
  if (picture_.width != width_ || picture_.height != height_) {
    picture_ = RgbaImage(width_, height_);
    unconverted_.assign(1, PixelBox{0, 0, width_, height_});
  }
  if (!unconverted_.empty()) {
    // Boxes from several paints may overlap; merged, they do not convert the same pixel twice.
    merge_overlapping(unconverted_);
    for (const PixelBox& box : unconverted_) copy_into_image(surface_.get(), box, picture_);
    unconverted_.clear();
  }
  return picture_;
}

// Surfaces are counted by stride, which includes any padding at the row ends. The RGBA picture
// adds its bytes only after picture() has made it.
std::size_t GaugePainter::kept_bytes() const {
  std::size_t bytes = layers_->kept_bytes() + picture_.pixels.size() * sizeof(std::uint32_t);
  if (surface_) bytes += std::size_t(cairo_image_surface_get_stride(surface_.get())) * std::size_t(height_);
  if (stretched()) bytes += std::size_t(cairo_image_surface_get_stride(stretched_background_.get())) * std::size_t(height_);
  return bytes;
}
