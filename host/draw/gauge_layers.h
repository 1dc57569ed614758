#pragma once
// What an installed gauge is drawn from, made once: every bitmap its elements
// name, keyed (bitmap_surface.h) into cairo surfaces; each sprite's window split
// into its see-through mask and its picture, and the texture as it last lay
// behind the window. One element is drawn by draw(), which both the whole-picture
// renderer and the painter that redraws by regions use, and cover() says which
// pixels drawing it can touch.
//
// Placements, anchors and bitmap ids are read from the records as each element
// is drawn; the element states give the rest (gauge_renderer.h says how
// each kind is drawn).
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "host/draw/bitmap_surface.h"
#include "host/draw/cairo_handles.h"
#include "host/draw/pixel_box.h"
#include "host/run/gauge_scene.h"

class GaugeLayers {
 public:
  // Throws std::logic_error when the gauge is not installed, std::runtime_error
  // when it has no background bitmap.
  explicit GaugeLayers(const GaugeScene& gauge);

  // The picture's size: the background bitmap's.
  int width() const { return width_; }
  int height() const { return height_; }
  // The root's bitmap, keyed: the picture with nothing on it.
  cairo_surface_t* background() const { return background_; }

  // Draws the element at the index in the host's walking order, in gauge pixels,
  // on cr (a hidden one draws nothing). Where cr scales gauge pixels, bitmaps
  // are filtered and a sprite's texture is laid at the resolution drawn on. Throws std::runtime_error naming the
  // module, the element and its kind when a bitmap it names is missing or the
  // drawing library fails: a drawing error leaves cairo refusing everything after
  // it, so it is a failure, never a picture with parts missing.
  void draw(cairo_t* cr, std::size_t index);
  // Appends boxes that hold every pixel draw() can touch for the element as it
  // is, drawn pixel for pixel; drawn scaled, filters reach a little past them.
  void cover(const ElementState& state, std::vector<PixelBox>& boxes);

  // Bytes of the surfaces kept.
  std::size_t kept_bytes() const;

 private:
  struct SpriteLayer {
    double values[3] = {0, 0, 0};
    cairo_matrix_t to_device{};  // gauge pixels to the pixels drawn on, as last drawn
    bool drawn = false;
    CairoSurface surface;  // the texture behind the window, over the pixels the window covers
    PixelBox on_device;    // those pixels
  };

  void draw_element(cairo_t* cr, const ElementState& state);
  const Bitmap& bitmap(std::int32_t id) const;
  cairo_surface_t* keyed(std::int32_t id);
  const SpriteWindow& window(std::int32_t id);
  void draw_upright(cairo_t* cr, std::int32_t id, double x, double y);
  void draw_needle(cairo_t* cr, const RecordView& element, double angle);
  void draw_sprite(cairo_t* cr, const RecordView& element, const ElementState& state);
  void cover_needle(const RecordView& element, double angle, std::vector<PixelBox>& boxes) const;

  const GaugeScene& gauge_;
  int width_ = 0, height_ = 0;
  std::map<std::int32_t, CairoSurface> keyed_;
  std::map<std::int32_t, SpriteWindow> windows_;
  std::map<ModuleAddress, SpriteLayer> sprite_layers_;
  cairo_surface_t* background_ = nullptr;
};
