#include "host/draw/gauge_renderer.h"

#include <algorithm>
#include <numbers>
#include <stdexcept>
#include <string>

#include "host/draw/bitmap_surface.h"
#include "host/draw/cairo_handles.h"
#include "host/draw/sprite_layout.h"
#include "host/draw/string_drawing.h"
#include "host/inspect/element_kinds.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// Where an element's bitmap goes: its id, placement and anchor, read from its record.
struct Placed {
  std::int32_t bitmap_id;
  PixelPoint placement;
  PixelPoint anchor;
};

Placed placed(const RecordView& element) {
  const auto& b = kElementBaseLayout;
  return {element.signed_word(b.bitmap_id), element.point(b.placement), element.point(b.anchor)};
}

class GaugePainter {
 public:
  GaugePainter(const Host& host, cairo_t* cr) : host_(host), module_(host.module()), cr_(cr) {}

  void paint(const ElementState& state) {
    if (state.failure == FailureResponse::Hide) return;
    const RecordView element = host_.record(state);
    switch (state.kind) {
      case kStaticImageElement: paint_static(placed(element), state.parent < 0); break;
      case kNeedleElement: paint_needle(placed(element), state.angle); break;
      case kSpriteElement: paint_sprite(element, state); break;
      case kStringElement: draw_string_element(cr_, element, state.text); break;
      case kIconElement: paint_icon(placed(element), state.picture); break;
      default: break;
    }
  }

 private:
  const Bitmap& bitmap(std::int32_t id) const {
    const Bitmap* found = module_.bitmap(id);
    if (found == nullptr) throw std::runtime_error("the module has no bitmap " + std::to_string(id));
    return *found;
  }

  // An unturned bitmap, its anchor on its placement, pixel for pixel.
  void paint_upright(const Bitmap& picture, double x, double y) {
    CairoSurface surface = keyed_surface(picture);
    cairo_set_source_surface(cr_, surface.get(), x, y);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint(cr_);
  }

  void paint_static(const Placed& base, bool root) {
    // The root's placement is where the gauge sits on a panel, not a point of its own frame.
    const double x = root ? 0 : base.placement.x - base.anchor.x;
    const double y = root ? 0 : base.placement.y - base.anchor.y;
    paint_upright(bitmap(base.bitmap_id), x, y);
  }

  void paint_icon(const Placed& base, int picture) {
    if (picture < 0) return;
    paint_upright(bitmap(base.bitmap_id + 3 * picture), base.placement.x - base.anchor.x,
                  base.placement.y - base.anchor.y);
  }

  void paint_needle(const Placed& base, double angle) {
    CairoSurface surface = keyed_surface(bitmap(base.bitmap_id));
    cairo_save(cr_);
    cairo_translate(cr_, base.placement.x + 0.5, base.placement.y + 0.5);
    cairo_rotate(cr_, (angle - 90.0) * kDegrees);  // the bitmap points right, 90 degrees from straight up
    cairo_set_source_surface(cr_, surface.get(), -base.anchor.x - 0.5, -base.anchor.y - 0.5);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  void paint_sprite(const RecordView& sprite, const ElementState& state) {
    const std::int32_t bitmap_id = sprite.signed_word(kElementBaseLayout.bitmap_id);
    const Bitmap& texture = bitmap(bitmap_id);
    const Bitmap& window = bitmap(bitmap_id + 3);
    const SpriteLayout layout = sprite_layout(sprite, texture.width, texture.height, window.width, window.height);
    const SpriteWindow split = split_sprite_window(window);

    // The texture as it lies behind the window, on a layer the window's size.
    CairoSurface layer = make_surface(window.width, window.height);
    {
      CairoSurface texture_surface = keyed_surface(texture);
      CairoContext cr = make_context(layer.get());
      cairo_translate(cr.get(), -layout.window_x, -layout.window_y);
      cairo_translate(cr.get(), layout.pivot_x, layout.pivot_y);
      cairo_rotate(cr.get(), state.sprite[2] * kDegrees);
      cairo_translate(cr.get(), layout.rest_x - layout.pivot_x + state.sprite[0],
                      layout.rest_y - layout.pivot_y + state.sprite[1]);
      cairo_scale(cr.get(), layout.magnification_x, layout.magnification_y);
      cairo_set_source_surface(cr.get(), texture_surface.get(), -layout.texture_ref_x, -layout.texture_ref_y);
      cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
      cairo_paint(cr.get());
      if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(cairo_status(cr.get())));
    }
    cairo_set_source_surface(cr_, layer.get(), layout.window_x, layout.window_y);
    cairo_mask_surface(cr_, split.see_through.get(), layout.window_x, layout.window_y);
    cairo_set_source_surface(cr_, split.picture.get(), layout.window_x, layout.window_y);
    cairo_paint(cr_);
  }

  const Host& host_;
  const LoadedModule& module_;
  cairo_t* cr_;
};

}  // namespace

RgbaImage render_gauge(const Host& host, const RenderOptions& options) {
  const std::vector<ElementState>& states = host.elements();
  if (!host.loaded() || states.empty()) throw std::logic_error("a gauge is drawn only while it is installed");
  const Bitmap* background = host.module().bitmap(host.record(states.front()).signed_word(kElementBaseLayout.bitmap_id));
  if (background == nullptr) throw std::runtime_error("the gauge has no background bitmap");

  CairoSurface surface = make_surface(background->width, background->height);
  CairoContext cr = make_context(surface.get());
  GaugePainter painter(host, cr.get());
  for (std::size_t i = 0; i < states.size(); ++i) {
    const bool chosen = options.elements.empty() ||
                        std::find(options.elements.begin(), options.elements.end(), int(i)) != options.elements.end();
    if (!chosen) continue;
    // A drawing error leaves cairo refusing everything after it: fail, never a picture with parts missing.
    std::string error;
    try {
      painter.paint(states[i]);
      if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) error = cairo_status_to_string(cairo_status(cr.get()));
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    if (!error.empty())
      throw std::runtime_error(host.module().path() + ": element " + std::to_string(i) + " (" +
                               element_kind_name(states[i].kind) + ") cannot be drawn: " + error);
  }
  return image_from_surface(surface.get());
}
