#pragma once
// One installed gauge painted again and again, redrawing only what changed.
//
// The gauge's bitmaps are made into surfaces once (gauge_layers.h) and the
// picture is kept. Each paint() compares what every element shows (a needle's
// angle, a sprite's values, a string's text, an icon's picture, its failure
// response and so whether it is hidden) with the last paint; for each element
// that changed, the pixels it covered and the pixels it covers now are redrawn:
// the background copied in, then every element that reaches them, in tree
// order, clipped to them. The picture equals the whole picture render_gauge
// draws for the same state, within 1 in any channel.
//
// The picture is kept premultiplied for cairo; picture() copies the boxes that
// changed since it was last asked for into straight RGBA, so a panel, which
// scales the premultiplied surface, never pays for it.
//
// A painter can paint the gauge stretched to a size of its own: the background
// bitmap scaled once, filtered, and every element drawn under the same scale,
// so that needles turn and text is set at that size rather than resampled. The
// pixels an element covers are then its gauge pixels scaled, grown by the
// filter's reach and a pixel for antialiasing; every later paint still equals a
// fresh painter's first paint at that size, within 1 in any channel.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/draw/cairo_handles.h"
#include "host/draw/gauge_layers.h"
#include "host/draw/pixel_box.h"
#include "host/draw/rgba_image.h"
#include "host/run/gauge_scene.h"

class GaugePainter {
 public:
  // For the gauge the scene shows now (a Host, or a snapshot brought up to date
  // in place): after the host loads another module, make a new painter. Throws
  // std::logic_error when the gauge is not installed, std::runtime_error when it
  // has no background bitmap.
  explicit GaugePainter(const GaugeScene& gauge);
  // Paints the gauge stretched to width x height (its own size: as above).
  // Throws std::invalid_argument when either is not above 0, else as above.
  GaugePainter(const GaugeScene& gauge, int width, int height);

  // Brings picture() up to the scene's state and returns the boxes that changed,
  // in the picture's pixels, none overlapping: the whole picture the first time and
  // after the gauge was installed again, none when nothing changed. Throws as
  // the constructor does, and std::runtime_error when a bitmap an element names
  // is missing.
  std::vector<PixelBox> paint();

  // The picture as last painted; the reference stays valid, and shows a later
  // paint once picture() is called again after paint().
  const RgbaImage& picture() const;
  // The same picture as cairo keeps it, premultiplied; for panels to scale from.
  cairo_surface_t* surface() const { return surface_.get(); }
  // Bytes kept for the gauge: its bitmaps as surfaces, the pictures.
  std::size_t kept_bytes() const;

 private:
  // What an element shows, as far as drawing goes.
  struct Shown {
    FailureResponse failure = FailureResponse::None;
    double angle = 0;
    double sprite[3] = {0, 0, 0};
    std::string text;
    int picture = 0;
  };
  static Shown shown(const ElementState& state);
  static bool same(const Shown& last, const ElementState& now);

  bool same_tree() const;
  bool stretched() const { return bool(stretched_background_); }
  void cover(const ElementState& state, std::vector<PixelBox>& boxes);
  std::vector<PixelBox> paint_whole();
  void stretch_background();
  void recompose(const std::vector<PixelBox>& boxes);

  const GaugeScene& gauge_;
  std::unique_ptr<GaugeLayers> layers_;
  CairoSurface surface_;
  CairoContext cr_;
  int asked_width_ = 0, asked_height_ = 0;  // 0: the gauge's own size
  int width_ = 0, height_ = 0;               // the picture's
  CairoSurface stretched_background_;        // the background at the picture's size; none at its own
  double scale_x_ = 1, scale_y_ = 1;         // picture pixels to a gauge pixel
  double reach_x_ = 0, reach_y_ = 0;         // how far past a scaled gauge pixel drawing can reach
  mutable RgbaImage picture_;
  mutable std::vector<PixelBox> unconverted_;  // drawn since picture() last copied
  std::vector<ModuleAddress> tree_;          // the elements' records, walking order
  std::vector<Shown> shown_;                 // as last drawn, one per element
  std::vector<std::vector<PixelBox>> covers_;  // what each element covered as last drawn, picture pixels
  bool painted_ = false;
};
