#pragma once
// Where the workbench's frames come from: the panel drawn, and the boxes of it
// that changed since the last frame (the whole panel on the first call, none
// when nothing changed).
#include <vector>

#include "frame/mouse_regions.h"
#include "host/draw/rgba_image.h"
#include "host/run/panel.h"

class FrameSource {
 public:
  explicit FrameSource(const Panel& panel) : panel_(panel) {}

  // Draws the panel; the changed boxes in panel pixels.
  std::vector<PixelBox> paint();
  const RgbaImage& picture() const { return picture_; }

 private:
  const Panel& panel_;
  RgbaImage picture_;
  bool painted_ = false;
};
