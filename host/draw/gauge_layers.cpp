#include "host/draw/gauge_layers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "host/draw/sprite_layout.h"
#include "host/draw/string_drawing.h"
#include "host/inspect/element_kinds.h"
#include "host/inspect/record_limits.h"

namespace {

// A context in error refuses everything after; asking it for its source even
// hands out a new pattern in error that nobody frees. So it is checked first.
void throw_on_error(cairo_t* cr) {
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(cairo_status(cr)));
}

constexpr double kDegrees = std::numbers::pi / 180.0;
// Icons whose pictures are keyed ahead; later ones are keyed when first shown.
constexpr std::uint32_t kIconPicturesAhead = 16;
// How far past a turned bitmap's edge filtering can reach, in pixels: half a
// pixel of the filter and a turned pixel's half diagonal, with room to spare.
constexpr double kFilterReach = 2.0;
// The height of the bands a turned needle is covered in: long needles at a slant
// leave most of their bounding box untouched.
constexpr int kNeedleBand = 16;

// Whether gauge pixels lie on whole pixels of what cr draws on.
bool pixel_for_pixel(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0);
}

std::int32_t bitmap_id_of(const RecordView& element) { return element.signed_word(kElementBaseLayout.bitmap_id); }

std::size_t surface_bytes(cairo_surface_t* surface) {
  return std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(cairo_image_surface_get_height(surface));
}

struct Corner {
  double x, y;
};

// The x extent, within the rows [top, bottom), of the convex polygon.
bool slab_extent(const Corner (&polygon)[4], double top, double bottom, double& left, double& right) {
  left = INFINITY;
  right = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    const Corner& a = polygon[i];
    const Corner& b = polygon[(i + 1) % 4];
    if (a.y >= top && a.y <= bottom) {
      left = std::min(left, a.x);
      right = std::max(right, a.x);
    }
    for (const double y : {top, bottom}) {
      if ((a.y < y && b.y > y) || (a.y > y && b.y < y)) {
        const double x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return left <= right;
}

}  // namespace

GaugeLayers::GaugeLayers(const GaugeScene& gauge) : gauge_(gauge) {
  const std::vector<ElementState>& states = gauge.elements();
  if (!gauge.loaded() || states.empty()) throw std::logic_error("a gauge is drawn only while it is installed");
  const Bitmap* root = gauge.bitmap(bitmap_id_of(gauge.record(states.front())));
  if (root == nullptr) throw std::runtime_error("the gauge has no background bitmap");
  background_ = keyed(bitmap_id_of(gauge.record(states.front())));
  width_ = root->width;
  height_ = root->height;
  // Every bitmap the tree names, keyed now rather than at each paint; one missing
  // is reported when its element is drawn.
  for (const ElementState& state : states) {
    const RecordView element = gauge.record(state);
    const std::int32_t id = bitmap_id_of(element);
    const auto have = [&](std::int32_t at) { return gauge.bitmap(at) != nullptr; };
    switch (state.kind) {
      case kStaticImageElement:
      case kNeedleElement:
        if (have(id)) keyed(id);
        break;
      case kSpriteElement:
        if (have(id) && have(id + 3)) {
          keyed(id);
          window(id + 3);
        }
        break;
      case kIconElement: {
        const std::uint32_t pictures = std::min(element.word(kIconLayout.picture_count), kIconPicturesAhead);
        for (std::uint32_t picture = 0; picture < pictures && have(id + 3 * std::int32_t(picture)); ++picture)
          keyed(id + 3 * std::int32_t(picture));
        break;
      }
      default: break;
    }
  }
}

const Bitmap& GaugeLayers::bitmap(std::int32_t id) const {
  const Bitmap* found = gauge_.bitmap(id);
  if (found == nullptr) throw std::runtime_error("the module has no bitmap " + std::to_string(id));
  return *found;
}

cairo_surface_t* GaugeLayers::keyed(std::int32_t id) {
  auto found = keyed_.find(id);
  if (found == keyed_.end()) found = keyed_.emplace(id, keyed_surface(bitmap(id))).first;
  return found->second.get();
}

const SpriteWindow& GaugeLayers::window(std::int32_t id) {
  auto found = windows_.find(id);
  if (found == windows_.end()) found = windows_.emplace(id, split_sprite_window(bitmap(id))).first;
  return found->second;
}

void GaugeLayers::draw(cairo_t* cr, std::size_t index) {
  const ElementState& state = gauge_.elements().at(index);
  std::string error;
  try {
    draw_element(cr, state);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) error = cairo_status_to_string(cairo_status(cr));
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  if (!error.empty())
    throw std::runtime_error(gauge_.module_path() + ": element " + std::to_string(index) + " (" +
                             element_kind_name(state.kind) + ") cannot be drawn: " + error);
}

void GaugeLayers::draw_element(cairo_t* cr, const ElementState& state) {
  if (state.failure == FailureResponse::Hide) return;
  const RecordView element = gauge_.record(state);
  switch (state.kind) {
    case kStaticImageElement: {
      // The root's placement is where the gauge sits on a panel, not a point of its own frame.
      const bool root = state.parent < 0;
      const PixelPoint placement = bounded(element.point(kElementBaseLayout.placement));
      const PixelPoint anchor = bounded(element.point(kElementBaseLayout.anchor));
      draw_upright(cr, bitmap_id_of(element), root ? 0 : placement.x - anchor.x, root ? 0 : placement.y - anchor.y);
      break;
    }
    case kNeedleElement: draw_needle(cr, element, state.angle); break;
    case kSpriteElement: draw_sprite(cr, element, state); break;
    case kStringElement: draw_string_element(cr, element, state.text); break;
    case kIconElement:
      if (state.picture >= 0) {
        const PixelPoint placement = bounded(element.point(kElementBaseLayout.placement));
        const PixelPoint anchor = bounded(element.point(kElementBaseLayout.anchor));
        draw_upright(cr, bitmap_id_of(element) + 3 * state.picture, placement.x - anchor.x, placement.y - anchor.y);
      }
      break;
    default: break;
  }
}

// An unturned bitmap, its anchor on its placement: pixel for pixel, or filtered
// on a picture drawn at another size.
void GaugeLayers::draw_upright(cairo_t* cr, std::int32_t id, double x, double y) {
  cairo_set_source_surface(cr, keyed(id), x, y);
  throw_on_error(cr);
  cairo_pattern_set_filter(cairo_get_source(cr), pixel_for_pixel(cr) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
}

void GaugeLayers::draw_needle(cairo_t* cr, const RecordView& element, double angle) {
  const PixelPoint placement = bounded(element.point(kElementBaseLayout.placement));
  const PixelPoint anchor = bounded(element.point(kElementBaseLayout.anchor));
  cairo_surface_t* surface = keyed(bitmap_id_of(element));
  if (!std::isfinite(angle)) return;  // no direction to turn it to
  cairo_save(cr);
  cairo_translate(cr, placement.x + 0.5, placement.y + 0.5);
  cairo_rotate(cr, (angle - 90.0) * kDegrees);  // the bitmap points right, 90 degrees from straight up
  cairo_set_source_surface(cr, surface, -anchor.x - 0.5, -anchor.y - 0.5);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_restore(cr);
    throw_on_error(cr);
  }
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void GaugeLayers::draw_sprite(cairo_t* cr, const RecordView& sprite, const ElementState& state) {
  const std::int32_t id = bitmap_id_of(sprite);
  const Bitmap& texture = bitmap(id);
  const SpriteWindow& split = window(id + 3);
  const Bitmap& window_bitmap = bitmap(id + 3);
  const SpriteLayout layout = sprite_layout(sprite, texture.width, texture.height, window_bitmap.width, window_bitmap.height);

  // The texture as it lies behind the window, on a layer of the pixels the
  // window covers where cr draws (the window's size on a gauge drawn at its own),
  // so that a gauge drawn larger samples the texture at its own resolution;
  // drawn again only when the sprite's values or the drawing's scale change.
  cairo_matrix_t to_device;
  cairo_get_matrix(cr, &to_device);
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const double dx : {0, window_bitmap.width})
    for (const double dy : {0, window_bitmap.height}) {
      double x = layout.window_x + dx, y = layout.window_y + dy;
      cairo_matrix_transform_point(&to_device, &x, &y);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  const PixelBox on_device = box_around(left, top, right, bottom);
  if (is_empty(on_device)) return;
  SpriteLayer& layer = sprite_layers_[state.address];
  if (!layer.surface || !(layer.on_device == on_device)) {
    layer.surface = make_surface(on_device.width, on_device.height);
    layer.on_device = on_device;
    layer.drawn = false;
  }
  const cairo_matrix_t& last = layer.to_device;
  const bool same_matrix = last.xx == to_device.xx && last.yx == to_device.yx && last.xy == to_device.xy &&
                           last.yy == to_device.yy && last.x0 == to_device.x0 && last.y0 == to_device.y0;
  if (!layer.drawn || !same_matrix ||
      !std::equal(std::begin(layer.values), std::end(layer.values), std::begin(state.sprite))) {
    CairoContext layer_cr = make_context(layer.surface.get());
    cairo_set_operator(layer_cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(layer_cr.get());
    cairo_set_operator(layer_cr.get(), CAIRO_OPERATOR_OVER);
    cairo_translate(layer_cr.get(), -on_device.x, -on_device.y);
    cairo_transform(layer_cr.get(), &to_device);
    cairo_translate(layer_cr.get(), layout.pivot_x, layout.pivot_y);
    cairo_rotate(layer_cr.get(), state.sprite[2] * kDegrees);
    cairo_translate(layer_cr.get(), layout.rest_x - layout.pivot_x + state.sprite[0],
                    layout.rest_y - layout.pivot_y + state.sprite[1]);
    cairo_scale(layer_cr.get(), layout.magnification_x, layout.magnification_y);
    cairo_set_source_surface(layer_cr.get(), keyed(id), -layout.texture_ref_x, -layout.texture_ref_y);
    throw_on_error(layer_cr.get());
    cairo_pattern_set_filter(cairo_get_source(layer_cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(layer_cr.get());
    throw_on_error(layer_cr.get());
    std::copy(std::begin(state.sprite), std::end(state.sprite), std::begin(layer.values));
    layer.to_device = to_device;
    layer.drawn = true;
    cairo_surface_flush(layer.surface.get());
  }
  // The layer lies pixel for pixel on what cr draws on: its source is set in device space.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, layer.surface.get(), on_device.x, on_device.y);
  cairo_set_matrix(cr, &to_device);
  throw_on_error(cr);
  cairo_mask_surface(cr, split.see_through.get(), layout.window_x, layout.window_y);
  cairo_set_source_surface(cr, split.picture.get(), layout.window_x, layout.window_y);
  cairo_paint(cr);
}

void GaugeLayers::cover(const ElementState& state, std::vector<PixelBox>& boxes) {
  if (state.failure == FailureResponse::Hide) return;
  const RecordView element = gauge_.record(state);
  const std::int32_t id = bitmap_id_of(element);
  const PixelPoint placement = bounded(element.point(kElementBaseLayout.placement));
  const PixelPoint anchor = bounded(element.point(kElementBaseLayout.anchor));
  switch (state.kind) {
    case kStaticImageElement: {
      const Bitmap& picture = bitmap(id);
      if (state.parent < 0) boxes.push_back({0, 0, picture.width, picture.height});
      else boxes.push_back({placement.x - anchor.x, placement.y - anchor.y, picture.width, picture.height});
      break;
    }
    case kNeedleElement: cover_needle(element, state.angle, boxes); break;
    case kSpriteElement: {
      const Bitmap& window_bitmap = bitmap(id + 3);
      boxes.push_back({placement.x, placement.y, window_bitmap.width, window_bitmap.height});
      break;
    }
    case kStringElement:
      boxes.push_back(bounded(PixelBox{placement.x, placement.y, element.signed_word(kStringLayout.box_width),
                                       element.signed_word(kStringLayout.box_height)}));
      break;
    case kIconElement:
      if (state.picture >= 0) {
        const Bitmap& picture = bitmap(id + 3 * state.picture);
        boxes.push_back({placement.x - anchor.x, placement.y - anchor.y, picture.width, picture.height});
      }
      break;
    default: break;
  }
}

// The needle's bitmap turned as draw_needle turns it, grown by the filter's
// reach, covered in bands of rows.
void GaugeLayers::cover_needle(const RecordView& element, double angle, std::vector<PixelBox>& boxes) const {
  const Bitmap& needle = bitmap(bitmap_id_of(element));
  const PixelPoint placement = bounded(element.point(kElementBaseLayout.placement));
  const PixelPoint anchor = bounded(element.point(kElementBaseLayout.anchor));
  const double turn = (angle - 90.0) * kDegrees;
  const double c = std::cos(turn), s = std::sin(turn);
  const double left = -anchor.x - 0.5 - kFilterReach, top = -anchor.y - 0.5 - kFilterReach;
  const double right = -anchor.x - 0.5 + needle.width + kFilterReach;
  const double bottom = -anchor.y - 0.5 + needle.height + kFilterReach;
  Corner polygon[4];
  const Corner corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  double lowest = INFINITY, highest = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    polygon[i] = {placement.x + 0.5 + c * corners[i].x - s * corners[i].y,
                  placement.y + 0.5 + s * corners[i].x + c * corners[i].y};
    lowest = std::min(lowest, polygon[i].y);
    highest = std::max(highest, polygon[i].y);
  }
  if (!std::isfinite(lowest) || !std::isfinite(highest)) return;
  // Bands on a fixed grid, so a needle's old and new bands share their rows.
  const int first = int(std::floor(lowest / kNeedleBand)), last = int(std::floor(highest / kNeedleBand));
  for (int band = first; band <= last; ++band) {
    const double band_top = std::max(lowest, double(band * kNeedleBand));
    const double band_bottom = std::min(highest, double((band + 1) * kNeedleBand));
    double x0 = 0, x1 = 0;
    if (!slab_extent(polygon, band_top, band_bottom, x0, x1)) continue;
    const PixelBox box = box_around(x0, band_top, x1, band_bottom);
    if (!is_empty(box)) boxes.push_back(box);
  }
}

std::size_t GaugeLayers::kept_bytes() const {
  std::size_t bytes = 0;
  for (const auto& [id, surface] : keyed_) bytes += surface_bytes(surface.get());
  for (const auto& [id, split] : windows_) bytes += surface_bytes(split.see_through.get()) + surface_bytes(split.picture.get());
  for (const auto& [address, layer] : sprite_layers_)
    if (layer.surface) bytes += surface_bytes(layer.surface.get());
  return bytes;
}
