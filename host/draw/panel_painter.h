#pragma once
// A panel painted again and again, redrawing only what changed: each gauge has a
// GaugePainter, and a kept copy of its picture scaled to its size on the panel
// (panel_renderer.h); the boxes a gauge redrew are scaled again, grown by the
// filter's reach, and put on the panel over its colour. A gauge whose module
// faulted shows what it showed last, veiled and crossed out in red. The picture
// equals the whole panel render_panel draws for the same state, within 1 in any
// channel.
//
// Drawn at a scale other than 1 (panel_scale.h), for screens of more pixels to
// the inch, a gauge whose box differs from its own size is painted directly at
// the box's size (gauge_painter.h) rather than scaled afterwards, so that its
// needles and text stay sharp; the fault mark scales with the box.
#include <cstddef>
#include <memory>
#include <vector>

#include "host/draw/cairo_handles.h"
#include "host/draw/gauge_painter.h"
#include "host/draw/pixel_box.h"
#include "host/draw/rgba_image.h"
#include "host/run/panel.h"
#include "host/run/panel_scene.h"

class PanelPainter {
 public:
  // For the panel the scene shows now (a Panel, or a snapshot brought up to date
  // in place). Throws std::invalid_argument for a scale check_panel_scale
  // refuses, else as GaugePainter does.
  explicit PanelPainter(const PanelScene& panel, double scale = 1.0);

  // Brings picture() up to the scene's state and returns the boxes that changed,
  // in the picture's pixels, none overlapping: the whole panel the first time,
  // none when nothing changed.
  std::vector<PixelBox> paint();

  const RgbaImage& picture() const { return picture_; }
  std::size_t kept_bytes() const;

 private:
  struct Placed {
    std::size_t index = 0;  // in the scene
    std::unique_ptr<GaugePainter> painter;  // none for a box of no pixels
    PixelBox at;          // on the picture
    CairoSurface scaled;  // the picture at its panel size; none when that is its own size
    double reach_x = 0, reach_y = 0;  // how far a changed gauge pixel reaches when scaled, panel pixels
    bool marked = false;              // drawn with the mark of a module fault
  };
  cairo_surface_t* layer(const Placed& gauge) const;
  void rescale(Placed& gauge, const std::vector<PixelBox>& boxes);
  void compose(const std::vector<PixelBox>& boxes);

  const PanelScene& panel_;
  double mark_width_ = 0;  // the fault mark's lines, picture pixels
  std::vector<Placed> gauges_;
  CairoSurface surface_;
  RgbaImage picture_;
  bool painted_ = false;
};
