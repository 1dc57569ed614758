/*
 * Renders the whole panel on each call and compares size and pixels with the kept picture, which
 * is replaced only when they differ.
 */
#include "host/serve/frame_source.h"

#include "host/draw/panel_renderer.h"

std::vector<PixelBox> FrameSource::paint() {
  RgbaImage drawn = render_panel(panel_);
  const bool same = painted_ && drawn.width == picture_.width && drawn.height == picture_.height &&
                    drawn.pixels == picture_.pixels;
  painted_ = true;
  if (same) return {};
  picture_ = std::move(drawn);
  // The whole panel stands for any change.
  return {PixelBox{0, 0, picture_.width, picture_.height}};
}
